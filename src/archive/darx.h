// The long-term archive's files and their records: the catalogue file
// (NAME_CAT_DARX, Q_DISCET records S_CATARX of 36 bytes, record k at 36 x k
// describing archive file k), and for every archive file k its data file
// (formNameFDarx: telegram records appended at the end) and its per-file
// record catalogue (NAME_ZAP_FLOP followed by "%03d" of k: one 256-byte
// S_CATFLOP per telegram record, in the order of writing).
//
// A telegram record of a data file is 261 + text bytes:
//   0   'A'
//   1   chain (4): the offset at which the writer expected the record, 0 for
//       the first record a writer puts down after it starts
//   5   S_CATFLOP (256): the archive copy of the passport, yk = the record's
//       own offset
//   261 the text, `size` bytes of the copy (a crypt or rocket text is kept
//       only up to and including its first ')' and a zero byte; the copy's
//       size always says how many bytes follow)
//
// Owned by the archive room. This header is the archive's read side for
// every room that looks into it (the search, the windows): the records and
// their codecs, the names of the files and the reads of a catalogue record,
// a per-file catalogue entry and a data record. Little-endian, fixed widths;
// a decode never fails. Nothing here waits or shows a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "store/passport.h"
#include "tables/types.h"

inline constexpr std::size_t S_CATARX_SIZE = 36;
inline constexpr std::size_t S_CATFLOP_SIZE = 256;
// 'A', the chain and the copy before the text of a data record.
inline constexpr uint32_t DARX_REC_HEAD = 261;
inline constexpr uint8_t DARX_ID = 'A';
// A catalogue record that was never prepared.
inline constexpr uint8_t DARX_NY_NONE = 1;
inline constexpr uint16_t DARX_KCOMM_NONE = 0xFFFF;
inline constexpr uint32_t DARX_SIZE_NONE = 0xFFFF8000u;
inline constexpr uint32_t DARX_FREE_NONE = 36;
// Capacity that a rebuilt catalogue record takes (a diskette's).
inline constexpr uint32_t DARX_SIZE_REBUILT = 1474560;
// Most records a file holds (kcomm is 16-bit; 0xFFFF means never prepared).
inline constexpr uint32_t DARX_MAX_RECORDS = 65535;

// The catalogue record of one archive file (36 bytes):
// id 0, pad 1, nom 2, ny 4, pad 5, kcomm 6, size 8, dtwork 12, dtstart 16,
// dtend 20, unic_s 24, unic_e 28, free 32.
struct S_CATARX {
  uint8_t id;        // 'A'
  uint16_t nom;      // the file's number
  uint8_t ny;        // drive letter of the data file; 1 never prepared
  uint16_t kcomm;    // telegram records in the file; 0xFFFF never prepared
  uint32_t size;     // capacity of the data file in bytes
  uint32_t dtwork;   // prepared, then latest dump; 0 never prepared
  uint32_t dtstart;  // earliest telegram time; ZUV_TIME_FLOOR none yet
  uint32_t dtend;    // latest telegram time
  uint32_t unic_s;   // smallest unique number; 0 none yet
  uint32_t unic_e;   // largest unique number
  uint32_t free;     // size minus the data file's length
};

// The archive copy of a passport (256 bytes). Offsets:
// yk 0, dcom 4, type_net 8, lnapr 10, nnapr 12, nnapr_rc 14, ln_rec 16,
// ln_tr 18, ncom_rec 20, ncoms_rec 22, ncom_tr 24, ncoms_tr 26, rc_time 28,
// tr_time 32, index 36, route 38, unic 40, size 44, type 46, status 48,
// type_tlg 50, bit word 52 (YB 0, transit 1, t_ind 2, prt 3-5, numroute
// 6-7, ctg 8-11, pp 12-15), bit byte 54 (count_rep 0-3, pr_zas 4,
// pr_serv_tlg 5), auto_ans_rec 55 (21), auto_ans_tr 76 (21), data_give 97
// (70), pad 167, dann_pod 168, schem 172, kas_num 174 (15), pad 189, tcost
// 190, cost 194, c_count_t 198, rkn 200, rkn_cost 202, trass_obx 204 (two
// pairs of words), index_for 212, net_for 216, napr_for 218, rezerv 220
// (36, zeros).
struct S_CATFLOP {
  uint32_t yk;  // the record's offset in the data file
  uint32_t dcom;
  t_net type_net;
  t_tpln lnapr;
  int16_t nnapr, nnapr_rc;
  uint16_t ln_rec, ln_tr;
  uint16_t ncom_rec, ncoms_rec, ncom_tr, ncoms_tr;
  uint32_t rc_time, tr_time;
  uint16_t index, route;
  uint32_t unic;
  uint16_t size;  // text bytes that follow the copy in the data record
  uint16_t type, status;
  int16_t type_tlg;
  uint8_t YB, transit, t_ind, prt, numroute, ctg, pp;
  uint8_t count_rep, pr_zas, pr_serv_tlg;
  char auto_ans_rec[21];
  char auto_ans_tr[21];
  uint8_t data_give[70];
  int32_t dann_pod;
  uint16_t schem;
  char kas_num[15];
  uint32_t tcost;
  int32_t cost;
  int16_t c_count_t, rkn, rkn_cost;
  TRASS_OBX trass_obx[2];
  int32_t index_for;
  t_net net_for;
  int16_t napr_for;
};

namespace catflop_off {
inline constexpr std::size_t yk = 0, dcom = 4, type_net = 8, lnapr = 10, nnapr = 12, nnapr_rc = 14,
    ln_rec = 16, ln_tr = 18, ncom_rec = 20, ncoms_rec = 22, ncom_tr = 24, ncoms_tr = 26,
    rc_time = 28, tr_time = 32, index = 36, route = 38, unic = 40, size = 44, type = 46,
    status = 48, type_tlg = 50, bits52 = 52, bits54 = 54, auto_ans_rec = 55, auto_ans_tr = 76,
    data_give = 97, dann_pod = 168, schem = 172, kas_num = 174, tcost = 190, cost = 194,
    c_count_t = 198, rkn = 200, rkn_cost = 202, trass_obx = 204, index_for = 212, net_for = 216,
    napr_for = 218, rezerv = 220, end = 256;
}
static_assert(catflop_off::end == S_CATFLOP_SIZE && catflop_off::rezerv + 36 == S_CATFLOP_SIZE);
static_assert(catflop_off::data_give + 70 + 1 == catflop_off::dann_pod);
static_assert(1 + 4 + S_CATFLOP_SIZE == DARX_REC_HEAD);

void catarx_encode(const S_CATARX& r, uint8_t* out);
void catarx_decode(const uint8_t* in, S_CATARX& r);
void catflop_encode(const S_CATFLOP& c, uint8_t* out);
void catflop_decode(const uint8_t* in, S_CATFLOP& c);

// The catalogue record of archive file k that was never prepared.
S_CATARX catarx_unprepared(uint16_t k);
// A file that was prepared (dtwork not 0) and so has a drive and a data file.
inline bool catarx_prepared(const S_CATARX& r) { return r.dtwork != 0; }

// Passport and archive copy (the copy's own fields only; the passport's
// other fields keep what the caller put there; YB of the copy is the
// passport's YB or pr_YB, and goes back to YB; pr_zas is not taken back).
// Both do nothing when a pointer is null.
void copy_pasp(S_CATFLOP* c, const t_pascom* p, uint32_t offset);
void pasp_copy(t_pascom* p, const S_CATFLOP* c);

// Names. formNameFDarx: the drive letter, a colon, the directory part of
// NAME_DIR_DARX (its own drive and file name ignored, ending in '\') and
// "%03d" of k; 1, 0 when name is null. name takes at least 80 bytes.
int formNameFDarx(char* name, char drive, int k);
std::string darx_data_name(char drive, int k);
// The per-file record catalogue of archive file k: NAME_ZAP_FLOP and "%03d".
std::string darx_cat_name(int k);

// Catalogue records through the catalogue file kept open by start_arx
// (F_CAT_DARX). read_cat_flop: 1 read, 0 failure; reading the current file
// (T_DISCET) sets TR_SOOB_ARX to its kcomm. write_cat_flop: 1 when all 36
// bytes were written.
extern int16_t F_CAT_DARX;
int read_cat_flop(int k, S_CATARX* r);
int write_cat_flop(int k, const S_CATARX* r);
int WriteCatArx(int fd, int k, const S_CATARX* r);

// The read side of one archive file: its catalogue record, its data file and
// its per-file catalogue, opened read-only (each -1 when it could not be).
// darx_open: 1 when the catalogue record was read and the file was prepared
// (then the two files are opened as far as they can be), else 0 and nothing
// open. darx_close closes what is open.
struct DarxFile {
  int k = -1;
  S_CATARX cat{};
  int data = -1;  // data file
  int cat_fd = -1;  // per-file record catalogue
};
int darx_open(int k, DarxFile* f);
void darx_close(DarxFile* f);
// Entries in a per-file catalogue (its length / 256), 0 when not open.
uint32_t darx_entries(const DarxFile& f);
// Entry i of the per-file catalogue (at i x 256): 1 when read whole.
int darx_entry(const DarxFile& f, uint32_t i, S_CATFLOP* c);

// Reads the data record at offset off of an open data file: 'A', the chain
// into *chain (may be null), the copy into *c and its `size` bytes of text
// into text (at most cap - 1 bytes, ended by a zero; text may be null to
// skip it). The result names the step that failed.
enum DarxRead : int {
  DARX_OK = 0,
  DARX_SEEK = 1,   // the offset cannot be reached
  DARX_FIRST = 2,  // the first byte cannot be read
  DARX_NOT_A = 3,  // the first byte is not 'A'
  DARX_CHAIN = 4,  // the chain value cannot be read
  DARX_COPY = 5,   // the copy cannot be read whole
  DARX_TEXT = 6,   // the text cannot be read whole (or does not fit cap)
};
int darx_read_rec(int fd, uint32_t off, uint32_t* chain, S_CATFLOP* c, char* text, uint32_t cap);
