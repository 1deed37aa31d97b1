// The records of one line in the daily statistics file, as the line table
// keeps them in memory (DESLN.stat_ln, DESLN.sit, tables/desln.h): the
// line's header, its day counters and an operator line's shift counters,
// with their fixed little-endian layouts. The configuration allocates them
// with the line table; the statistics room (stat/stat.h) writes and reads
// them.
#pragma once

#include <cstddef>
#include <cstdint>

// Day counters of one line (128 bytes in the daily statistics file).
struct t_stat_bd {
  uint16_t num_rc, num_tr;                   // the line's reception and transmission numbers
  int32_t sum_popyl, sum_budget, sum_econ;   // amounts by payer
  uint16_t n_cas_popyl, n_cas_budget, n_cas_econ;
  int32_t s_cas_popyl, s_cas_budget, s_cas_econ;  // paid in cash
  uint16_t n_adv_popyl, n_adv_budget, n_adv_econ;
  int32_t s_adv_popyl, s_adv_budget, s_adv_econ;  // paid in advance
  uint16_t num_repeat;
  int32_t sum_opl;
  uint16_t n_rekl, num_ind;
  uint16_t count_rc, count_tr;               // telegrams received and transmitted
  uint16_t tran[5];                          // transmitted, by priority
  uint16_t slow[5];                          // transmitted late
  uint16_t que;
  uint16_t num_s_BD;                         // completed periods in the state,
  int32_t time_s_BD, time_p_BD;              // seconds in it, start of the current one
  uint16_t num_s_BA;
  int32_t time_s_BA, time_p_BA;
  uint16_t num_s_CB;
  int32_t time_s_CB, time_p_CB;
  char REZ[10];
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

// A line's header in the file (36 bytes).
struct t_stat_hd {
  uint16_t num_logln;
  char tpl[4];
  int16_t ndr;
  char name_dr[15];
  char name_exp[10];
  int16_t next_ln_pr;
};

// The record layouts (little-endian, fixed sizes).
inline constexpr size_t STAT_HD_SIZE = 36, STAT_BD_SIZE = 128, STAT_ST_SIZE = 42;
void stat_bd_encode(const t_stat_bd& b, uint8_t* out);
void stat_bd_decode(const uint8_t* in, t_stat_bd& b);
void stat_st_encode(const t_stat_st& s, uint8_t* out);
void stat_st_decode(const uint8_t* in, t_stat_st& s);
void stat_hd_encode(const t_stat_hd& h, uint8_t* out);
void stat_hd_decode(const uint8_t* in, t_stat_hd& h);
