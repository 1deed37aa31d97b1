// The context file: the store's counters (the slot taken last, the next
// unique numbers, the current long-term archive file) in a 20-byte record at
// its start, and per line its state and its four counters in a 12-byte
// record at 100 + 12 x line. The store rewrites the counters record with
// every unique number taken; every change of a line's counters or state
// rewrites the line's record; both are mirrored into the reserve journal.
//
// Owned by the store; F_SYS stays open for the whole run. The start-up calls
// cont_start_0 then cont_start; F_END calls file_sys_e. Failures are
// results; nothing here waits.
#pragma once

#include <cstdint>

#include "kernel/kernel.h"

struct S_SUNIC {
  logical norm_ret;   // 1 after an orderly exit, 0 while the centre runs
  uint32_t id_comm;   // IDENT_COMM
  uint16_t t_disc;    // T_DISCET
  uint32_t un_comm;   // UNIC_COMM
  uint32_t un_serv;   // UNIC_SERV
  uint32_t t_time;    // time of writing, 0 in a new file
};

struct S_SYSCONT {
  int16_t state_line;
  int16_t state_line_priv;
  uint16_t count_rc, count_tr, num_rc, num_tr;
};

inline constexpr int32_t SYS_HEAD = 100;  // bytes before the first line record

extern int16_t F_SYS;
extern logical NORMAL_RET;  // as read at start-up: 0 after an abnormal end
extern int16_t isRospSYS;   // the file was laid out anew at this start

int cont_flush_id();
int cont_flush_stat();
int cont_flush_line_n(int line);
int cont_flush_line();
int cont_flush_line_stday();
int write_con_0();
void file_sys_e();
int rosp_sys();
int cont_start_0();
int cont_start();
