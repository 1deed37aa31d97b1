// The passport of a telegram, the passport file and the text-block file
// with its allocation bitmap, and the report "Comm.bad" of damaged
// telegrams.
//
// Every telegram the centre holds occupies one slot np (1 .. EMK_TARX-1):
// its queue element (store/queues.h), its 278-byte passport at np x 278 of
// the passport file and its text as a chain of 512-byte blocks of the
// text-block file. Owned by the store; every block read or written passes
// through the one block buffer INF_BUF. Nothing here waits or shows a
// message: every routine reports failure by its result (1 success, 0
// failure).
#pragma once

#include <cstdint>

#include "tables/types.h"

struct SQUE_D;

// One route change of a telegram: the direction it went to and the line
// that took it there (-1 none yet).
struct TRASS_OBX {
  int16_t napr;
  int16_t line;
};

// Data of the indexing position (kept for telegram processing).
struct tThrIND {
  uint8_t lineInd;
  int16_t ncomInd;
  int32_t index;
  t_net net;
  int16_t naprTrn;
};

// The passport in memory. Fields in the order of the 278-byte record
// (store/records.h); bit fields are plain bytes here and packed only there.
struct t_pascom {
  uint32_t dcom;        // slot in the current archive
  uint32_t lastEvent;   // order stamp of the last store change
  t_tpln lnapr;         // line type of the transmission direction
  int16_t nnapr;        // transmission direction
  int16_t nnapr_rc;     // direction of reception
  uint16_t ln_rec, ln_tr;        // lines of reception and transmission
  uint16_t ncom_rec, ncoms_rec;  // receiving line's counter and daily number
  uint16_t ncom_tr, ncoms_tr;    // transmitting line's counter and daily number
  int16_t nline;        // line that must carry it, -1 any
  uint32_t rc_time, tr_time;     // seconds since 1970
  uint16_t index;       // 3-digit index inside the destination centre
  uint16_t route;       // 3-digit code of the destination centre
  uint16_t route_pod;   // centre where it was handed in
  uint16_t type;        // 0 ordinary, 1 service telegram
  uint16_t status;      // 0 normal, 2 delivered late, 3 returned, 5 of the centre
  TRASS_OBX trass_obx[2];
  // Bit word at 54.
  uint8_t YB, KCC, doxod;
  uint16_t country;     // 13 bits
  char auto_ans_rec[21];
  char auto_ans_tr[21];
  uint8_t data_give[70];
  uint16_t schem;       // distribution scheme, 0 none
  uint32_t schem_head;  // slot of the first copy of a scheme telegram
  uint16_t MG;
  uint16_t size;        // text length 1..5119
  char kas_num[15], kas_num1[15], kas_num_pod[15];
  t_net type_net;
  uint32_t unic;        // unique number, 0 for a service telegram
  // Bit word at 230.
  uint8_t transit, t_ind, pr_arx, prt, ctg, numroute, pp;
  // Bit word at 232.
  uint8_t count_rep, t_asy_cost, pr_cng, pr_ser, pr_sx, pr_zas, pr_region, pr_serv_tlg, pr_YB;
  // Bit word at 234.
  uint8_t pr_not_rsv;
  int32_t cost;
  int16_t c_count_d, c_count_t, rkn, rkn_cost;
  uint32_t tcost;       // time of payment
  int32_t dann_pod;
  int16_t type_tlg;
  tThrIND throwIND;
  int32_t index_for;    // destination before the first move, 0 none
  t_net net_for;
  int16_t napr_for;
};

// One 512-byte block of the text-block file.
inline constexpr int INF_TEXT = 504;
inline constexpr uint32_t INF_END = 0xFFFFFFFFu;  // ends a chain; also "no block"
struct S_INF_BUF {
  uint8_t buf[INF_TEXT];
  uint32_t nom;   // slot that owns the block
  uint32_t sled;  // next block of the chain, INF_END ends it
};

// Longest text: a text of n bytes takes n / 504 + 1 blocks.
inline constexpr int MAX_TEXT = 5119;
inline constexpr int MAX_CHAIN = MAX_TEXT / INF_TEXT + 1;  // 11

// The bitmap and its counters.
extern uint8_t* inf_zone;    // EMK_TARX / 8 bytes; bit set = block taken
extern uint32_t FREE_ZONE, ZAN_ZONE;  // blocks free and taken for the counts
// Blocks given up since the queue file was last synced (a bit each): free
// in the counts, still taken in inf_zone, so that none is written over
// while a record on the disk may name it. Released when the queue file is
// synced.
extern uint8_t* inf_wait;
extern uint32_t WAIT_ZONE;
extern uint32_t YK_ZONE;     // byte at which the next search starts
extern S_INF_BUF INF_BUF;    // the one block buffer

// Text blocks.
int inf_test_free(uint32_t block);
int inf_zan_zone(uint32_t block);
int inf_free_zone(uint32_t block);
// Gives a block up until the queue file is on the disk (inf_wait); 0 for a
// block that is not taken.
int inf_free_later(uint32_t block);
// The queue file is on the disk: the waiting blocks are free.
void inf_release_waiting();
int inf_waits(uint32_t block);
int inf_get_zone(uint32_t* block);
int inf_creat(uint32_t slot, uint32_t* first, const char* text, uint16_t length);
int inf_write(uint32_t slot, const char* text, uint16_t length);
int inf_read(uint32_t slot, uint32_t first, char* buffer, uint16_t length, int file);
int inf_read_d(uint32_t slot, uint32_t first, uint16_t length, int file);
int inf_destroy(uint32_t slot, uint32_t first, int file);
int inf_nblt(uint32_t slot, uint32_t* blocks, int* count, int file);
// The blocks of a whole chain from first: 1 only when every block is the
// slot's and the chain ends within MAX_CHAIN blocks.
int inf_chain(uint32_t slot, uint32_t first, uint32_t* blocks, int* count, int file);
int get_fst_blk_inf_from(uint32_t slot, int file, const SQUE_D& record);
uint32_t inf_free();
uint32_t inf_zan();
// Appends the slot to the "Comm.bad" report; *report is the report's handle
// (-1 on the first call of a start-up: the file is then opened). Passport
// may be null (damaged).
int SaveBadBlockComm(uint32_t slot, int text_file, int* report, const SQUE_D& record,
                     const t_pascom* passport);

// Passports (each refuses an invalid slot with 0).
int pasp_creat(t_pascom* p, const char* text, uint32_t slot);
int pasp_read(t_pascom* p, uint32_t slot, int file);
int pasp_write(const t_pascom* p, uint32_t slot);
int pasp_read_inf(uint32_t slot, char* buffer, uint16_t length, int file);
int pasp_read_inf_d(uint32_t slot, uint16_t length, int file);
int pasp_destroy(uint32_t slot);

// The bitmap with every block free (start-up); 0 when memory is short.
int inf_zone_start();
// Lays out files: every passport zero, every block empty (504 zero bytes,
// owner and next INF_END); 1, or 0 on a failed write.
// The count of records written is shown after every few (null: not shown).
int pasp_rosp(int file, void (*shown)(uint32_t) = nullptr);
int inf_rosp(int file, void (*shown)(uint32_t) = nullptr);
