// Statistics of the centre (telegram processing and tariffing): what other
// rooms use of it so far. The statistics room owns these records and their
// file layout; until it is built the records below carry the fields that
// other rooms touch, and src/pending/stat.cpp holds the stand-ins.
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

// Session counters of an operator line (42 bytes).
struct t_stat_st {
  uint16_t num_sit;
  uint8_t rest[40];
};

// Writes the line's day counters into the daily statistics file; 1, or 0.
int control_stat_line(int line);
