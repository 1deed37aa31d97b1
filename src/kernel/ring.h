// The input ring RSBUF_READ: every event that wakes a process passes through
// it, written by the "interrupt handlers" (board links, timer) and by
// processes, and taken by get_rs, which has the line layer map board input
// to logical lines and convert codes (the translate hook, kernel/hooks.h).
//
// Owns the ring (a fixed array of RSBUF_SIZE records), its indexes and
// counters and the attention bits AttOnLine. The ready-for-output bits live
// in the port descriptors of the lines room; rs_read takes them (the ready
// hook) before the ring. A full ring refuses (0) and never overwrites.
#pragma once

#include <cstdint>

#include "kernel/siors.h"

inline constexpr int RSBUF_SIZE = 8192;

extern SIORS RSBUF_READ[RSBUF_SIZE];
extern uint16_t READ_KYR, READ_KYW;
extern int16_t Q_READ_S, Q_READ_S_M;
extern uint16_t AttOnLine[64];
extern int16_t enableWriteToBufRead;
extern int16_t WORK_ZUV;

// Process-level writers (1 stored, or an attention already pending; 0 refused).
int write_inp_rs(SIORS ev);
int disprs_write_rs_read(SIORS ev);
// The receive handlers' writer (board input keeps its error bits): no
// refusals and no attention filter; 0 when the ring is full (the driver
// shows its mark).
int rs_put_irq(SIORS ev);
int rs_read(SIORS* ev);
int X_X_X_inp_rs(SIORS* ev);
int get_rs(SIORS* ev);
int prow_inp_rs();
int rs_q_bufer();
void get_rs_vob(SIORS* ev);
// Empties the ring and clears its counters and attention bits (the driver's
// RS_NULL and dial_rs call it).
void rs_read_null();
