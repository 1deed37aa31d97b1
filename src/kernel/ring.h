// The input ring RSBUF_READ: every event that wakes a process passes through
// it, written by the "interrupt handlers" (board links, timer) and by
// processes, and taken by get_rs, which maps board input to logical lines and
// converts codes.
#pragma once

#include <cstdint>

#include "kernel/siors.h"

inline constexpr int RSBUF_SIZE = 8192;

extern uint16_t READ_KYR, READ_KYW;
extern int16_t Q_READ_S, Q_READ_S_M;
extern int16_t enableWriteToBufRead;
extern int16_t WORK_ZUV;

int write_inp_rs(SIORS ev);
int disprs_write_rs_read(SIORS ev);
int rs_read(SIORS* ev);
int X_X_X_inp_rs(SIORS* ev);
int get_rs(SIORS* ev);
int prow_inp_rs();
int rs_q_bufer();
void get_rs_vob(SIORS* ev);
