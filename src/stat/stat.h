// The daily statistics of the centre: the centre's counters (STAT_ZUV),
// each line's day and shift counters (DESLN.stat_ln, DESLN.sit) and each
// direction's description, mirrored record by record into one file per day
// (DDMMYYYY.STS in the statistics directory), with a ring of recent days.
//
// Every counting process changes a record in memory and calls a writer
// (control_stat_zuv, control_stat_line, control_stat_ln); a failed write is
// reported to the protocol and the record is written again with its next
// change. ts_stat_st opens or lays out today's file at start-up and
// restores the counters; stat_signal, run by the clock process at
// midnight, closes the day and starts the next (a next day's file that
// cannot be created is tried again every minute, stat_minute). On a
// reserve machine the writers change no file (the journal of the main
// machine fills it).
#pragma once

#include <cstdint>
#include <cstddef>

#include "kernel/hooks.h"
#include "tables/statrec.h"

// Writes the line's day counters into the daily statistics file; 1, or 0.
int control_stat_line(int line);

// The centre's day counters (292 bytes at the start of the daily statistics
// file, in this order); the start-up counts the program's stops of the day,
// the store counts what it stores, delivers and moves.
struct t_stat_zuv {
  int32_t ST_INTR_AT;              // not delivered through the subscriber network
  int32_t ST_ROUND;                // sent by a bypass
  int32_t ST_SLOW[5];              // delivered late, by priority
  int32_t ST_DESTR_PRT[5];         // delivered, by priority
  int32_t ST_DESTR_CTG[9];         // delivered, by category
  int32_t ST_AUTOKCC;
  int32_t ST_IND;                  // stored from indexing positions
  int32_t ST_CNG;
  int32_t ST_INP, ST_OUT, ST_TRANS, ST_LOCAL;  // by origin and destination
  int32_t ST_REST;                 // country unknown
  int32_t ST_QUE, ST_DEL;
  uint16_t ST_COUNT_SIMPL_INP[15], ST_COUNT_SIMPL_OUT[15];  // by country 1..15
  uint16_t ST_COUNT_QUIC_INP[15], ST_COUNT_QUIC_OUT[15];
  uint16_t ST_STOP;                // program starts today
  uint32_t ST_TIME_STOP;           // seconds the program was stopped today
  int32_t ST_COUNT_PC_AT;
  int32_t ST_COUNT_RMIT_TEL;
  uint16_t ST_REGION[15];          // entry 0 unused
  int32_t ST_SEND_UP;
};
extern t_stat_zuv STAT_ZUV;
// Start-up of today's statistics file: 0, 1 file in error, 2 laid out anew
// (the operator confirmed a change of day).
int ts_stat_st();
// control_stat_line of the running process's line; 1, or 0.
int control_stat_ln();
// Rewrites STAT_ZUV in the daily statistics file; 1, or 0.
int control_stat_zuv();
// The change of day (the clock process at midnight).
void stat_signal();
// The circuit exchange's call records at the change of day, in this order:
// close the open calls into the old day, create the new day's file (1, or
// 0), restart the open calls in it. The exchange lends them while the
// program is loaded (TALK_HOOK below); empty, there are no call records.
struct TalkHooks {
  void (*end)();
  int (*gener)(const char* date);
  void (*begin)();
  // The reserve: a journaled call record (100 bytes) written at its place
  // (1, or 0), and the call-record file changed at a journaled new day.
  int (*replay)(const uint8_t* record);
  void (*reserve_day)(const char* date);
};
extern TalkHooks TALKHOOK;
// Sets a hook while the program is loaded, in the file that owns fn:
//   TALK_HOOK(end, end_tek_talk);
#define TALK_HOOK(name, fn) LEND_HOOK(TALKHOOK, name, fn)
// Every minute (the clock process): a day whose file could not be created
// at the change of day is tried again; once created, it gets what memory
// counted since.
void stat_minute();
// Writes a direction's record; 1, or 0 for no direction or a failed write.
int control_stat_np(int napr);
// control_stat_np, then the headers of the direction's lines (line with its
// zeroed counters too).
int control_stat_np_ln(int napr, int line);
// Rewrites a line's header (full: also zeroed counters); 1, or 0.
int ins_stat_line(int line, int full);

// A direction's record in the file (a line's header: tables/statrec.h).
struct t_stat_np {
  int16_t num;
  uint16_t net, type;
  int16_t kline, line1;
  char adr[15];
  char ikspl_num[7];
  uint16_t que;
  uint16_t t_servis;
};
// Records of an open daily file (the day reports); 1, or 0.
int read_stday_rec(int line, int fd, t_stat_hd* hd, t_stat_bd* bd, t_stat_st* st);
int read_stday_nap(int n, int fd, t_stat_np* np);
// The size of a daily file for the centre's lines and directions.
int32_t stat_file_size();

// The ring of kept days: day, month, year; as year x 65536 + month x 256 +
// day it orders the days in time.
struct t_spis_file {
  uint8_t day, month;
  uint16_t year;
};
extern t_spis_file STAT_FILE[32];
extern char STAT_DAY_FILE[9];  // the open day, DDMMYYYY
extern int16_t F_KK_STAT;      // the open daily file, -1 none
int gener_stat_f(const t_spis_file& date);
int rosp_stat();
int read_stat();
void recal_stat(const t_spis_file& date);
void reorder_stat();
int find_min_stat();
void form_stat_file();

// The record layouts of the file (little-endian, fixed sizes).
// The line's records and their sizes: tables/statrec.h.
inline constexpr size_t STAT_ZUV_SIZE = 292, STAT_NP_SIZE = 36, STAT_LINE_SIZE = 206;
void stat_zuv_encode(const t_stat_zuv& z, uint8_t* out);
void stat_zuv_decode(const uint8_t* in, t_stat_zuv& z);
void stat_np_encode(const t_stat_np& n, uint8_t* out);
void stat_np_decode(const uint8_t* in, t_stat_np& n);
