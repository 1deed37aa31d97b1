// Statistics of the centre (telegram processing and tariffing): what other
// rooms use of it so far. The statistics room owns these records and their
// file layout; until it is built the records below carry the fields that
// other rooms touch, and src/pending/stat/stat.cpp holds the stand-ins.
#pragma once

#include <cstdint>

// Day counters of one line (128 bytes in the daily statistics file).
struct t_stat_bd {
  uint16_t num_s_BD, num_s_BA, num_s_CB;     // completed periods in the state
  int32_t time_s_BD, time_s_BA, time_s_CB;   // seconds spent in the state
  int32_t time_p_BD, time_p_BA, time_p_CB;   // start of the current period
  uint16_t tran[5];                          // by priority
  uint16_t slow[5];
  uint16_t num_rc, num_tr, count_rc, count_tr;
  uint8_t rest[70];
};

// Shift counters of an operator line (42 bytes in the daily statistics
// file): amounts, VAT and numbers of telegrams by payer class 0..2.
struct t_stat_st {
  uint16_t num_sit;        // the open shift's number, 0 when none
  int32_t summa1, summa2, summa3;
  int32_t summa_nds1, summa_nds2, summa_nds3;
  uint16_t count1, count2, count3;
  int32_t summa_opl;
  uint16_t count_rm;
  int32_t summa_nal;
};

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
  uint32_t ST_STOP;                // program starts today
  uint32_t ST_TIME_STOP;           // seconds the program was stopped today
  int32_t ST_COUNT_PC_AT;
  int32_t ST_COUNT_RMIT_TEL;
  uint16_t ST_REGION[15];          // entry 0 unused
  int32_t ST_SEND_UP;
};
extern t_stat_zuv STAT_ZUV;
// Start-up of today's statistics file: 0, 1 file in error, 2 laid out anew,
// another value when the statistics could not be started.
int ts_stat_st();
// control_stat_line of the running process's line; 1, or 0.
int control_stat_ln();
// Rewrites STAT_ZUV in the daily statistics file; 1, or 0.
int control_stat_zuv();
// The new-day routine of the statistics (the clock's day change).
void stat_signal();
// Writes the direction's statistics header into the daily statistics file;
// 1, or 0.
int control_stat_np(int napr);
