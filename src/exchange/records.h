// The exchange's call records: one record per call set up by an exchange
// line, on the list of current calls while it runs, written to the day's
// call-record file (92 bytes per record, no header) when it ends, at the
// change of day and at the conversation's rewrites, and journaled for the
// reserve. The day files are kept in a ring of KKS_RAZM days.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stat/stat.h"

struct S_ATT_CKK;
struct t_locln_ab;

// Kinds of call (tcomm).
enum t_typ_comm : int16_t { tc_LOCAL = 0, tc_INPUT = 1, tc_OUTPUT = 2, tc_TRANSIT = 3, tc_NULL = 4 };

// A call record: the first 92 bytes are the file's record; in memory the
// list node and the record's place in the day file follow.
struct S_KK_STAT {
  int16_t net;            // network of the calling line's direction
  int16_t tcomm;          // t_typ_comm
  int32_t datim;          // start, seconds since 1970
  int32_t stime;          // duration in seconds
  int16_t line1;          // calling line
  int16_t line2;          // called line, -1 none
  int16_t napr1, napr2;   // their directions (napr2 0 when none)
  char maynumber[11];     // acceptance-point number of the calling line
  char nabor[20];         // category character and digits as dialled
  int16_t signal;         // the service signal that ended the call
  char t_signal[16];      // its text
  char auto_out[21];      // the called party's answer-back, not terminated
  S_ATT_CKK* att;         // the record's node on the list of current calls
  int32_t ptr_F_KK_KKS;   // byte position in the day file, -1 not yet written
};
inline constexpr size_t KK_STAT_SIZE = 92;   // in the file
inline constexpr size_t KK_STAT_MEM = 100;   // in the journal (the node's place written 0)
void kk_stat_encode(const S_KK_STAT& s, uint8_t* out);      // 92 bytes
void kk_stat_decode(const uint8_t* in, S_KK_STAT& s);
void kk_stat_mem_encode(const S_KK_STAT& s, uint8_t* out);  // 100 bytes
void kk_stat_mem_decode(const uint8_t* in, S_KK_STAT& s);

// A call in progress (list AT_CKK, newest first).
struct S_ATT_CKK {
  S_KK_STAT* stat;
  S_ATT_CKK* next;
  S_ATT_CKK* priv;
  char rc[5];    // the last characters received on the call (for display)
  char tr[5];    // and sent
  uint16_t kr, kw;  // characters counted in each direction
};
extern S_ATT_CKK* AT_CKK;
extern int16_t N_PEREG;

// The ring of kept days (day, month, year; ascending, empty entries 0).
extern t_spis_file KKS_FILE[32];

// The list: a node for the record at the head (N_PEREG + 1); unlinks and
// frees a node (N_PEREG - 1, not below 0).
S_ATT_CKK* att_ckk_ins(S_KK_STAT* stat);
void att_ckk_del(S_ATT_CKK* node);
// A character received from / sent to a current call: only characters with
// a telegraph code count; the field keeps the last four, for display.
void CKK_read_bt(S_ATT_CKK* node, uint8_t ch);
void CKK_write_bt(S_ATT_CKK* node, uint8_t ch);
// The same for the call whose calling line (att_read_b) or called line
// (att_write_b) is line.
void att_read_b(int line, uint8_t ch);
void att_write_b(int line, uint8_t ch);
// Tell the current-calls window: repaint yourself (code 32), repaint the
// call of the running line (code 33).
void send_att_conn();
void send_att_redispl();
void send_att_redispl_of(int line);

// Opens a record for a call of the running line that has been connected
// (null: no memory); closes a record once its final signal is stored.
S_KK_STAT* start_stat_abat(const char* nabor, int line1, int line2);
// Closes the record of the running line's call: the signal the far end
// sent at the end (or the stored one), its text, the answer-back received,
// the duration; written, counted and journaled; then freed with its node.
void end_stat_abat(S_KK_STAT* stat, int num_abon);
// The members of a scheme call in the line's local block whose line is
// set; a record for each member but the last, after the closing one.
int k_nmb_sxem(const t_locln_ab* loc);
void end_stat_sxm_abat(S_KK_STAT* stat);
// Counts the call in its direction (calls, and faults for DER and NC).
void fix_DER_napr(S_KK_STAT* stat);
// Writes the 92-byte record at its place in today's file (appending when it
// has none yet); a failed seek or write goes to the protocol.
void kks_write(S_KK_STAT* stat);
// fix_DER_napr, kks_write, then the journal for the reserve.
void kks_rsv_write(S_KK_STAT* stat);

// The conversation's ten-second tick on the calling side `line` (partner
// the called line): the call's duration grows by 10 s, the record is
// rewritten at every 300 s, the current-calls window shows the call anew,
// and after the first 10 s the call counts once for both lines.
void kks_talk_tick(S_KK_STAT* stat, int line, int partner);

// The ring of day files.
void form_kks_file();
void recal_kks(const t_spis_file& date);
void reorder_kks();
int find_min_kks();
// "DDMMYYYY.kks" of a day and its full name in the records' directory.
void kks_day_name(const t_spis_file& d, char* out, size_t n);

// The reserve: a journaled record written at its place (1, or 0), and the
// day file changed at a journaled new day.
int kks_rsv_replay(const uint8_t* rec100);
void kks_rsv_new_day(const char* date);

// The exchange line's local block keeps the base of a call's duration; a
// call restarted at the change of day sets it anew (exchange/exchange.cpp).
void loc_sec_set(int line, int32_t now);
