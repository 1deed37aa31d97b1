// The input ring RSBUF_READ: every event that wakes a process passes through
// it, written by the "interrupt handlers" (board links, timer) and by
// processes. The line layer takes it (rs_read and get_rs, lines/rsl.h: the
// driver's ready-for-output bits first, then the ring, board input mapped
// to logical lines and converted), and the kernel's event selection asks
// for it through the ring_event hook (kernel/hooks.h).
//
// Owns the ring (a fixed array of RSBUF_SIZE records), its indexes and
// counters and the attention bits AttOnLine. A full ring refuses (0) and
// never overwrites; the links are held before it is full (RSBUF_LINK_MARK).
#pragma once

#include <cstdint>

#include "kernel/kernel.h"
#include "kernel/siors.h"

inline constexpr int RSBUF_SIZE = 8192;
// The board links stop giving input while the ring holds this many events
// (their bytes wait in the host's sockets, platform/pump.h hold_input); the
// rest of the ring stays for the processes' own events (timers, commands,
// attentions), which are never held back.
inline constexpr int RSBUF_LINK_MARK = 6144;

extern SIORS RSBUF_READ[RSBUF_SIZE];
extern uint16_t READ_KYR, READ_KYW;
// Events taken from the ring since the program began (wraps): the kernel
// counts the events of a turn with it.
extern uint32_t READ_TAKEN;
extern int16_t Q_READ_S, Q_READ_S_M;
extern uint16_t AttOnLine[64];
extern int16_t enableWriteToBufRead;
extern int16_t WORK_ZUV;
// The last event taken was code '5' of a board's service channel: get_rs
// shows the next one's code on the bottom row (a debug echo).
extern logical RS_ECHO;
// The processes of the lines that the line layer has mapped (RSL_START):
// a command event reaches a line below it.
extern int16_t RS_QLINES;

// Process-level writers (1 stored, or an attention already pending; 0 refused).
int write_inp_rs(SIORS ev);
int disprs_write_rs_read(SIORS ev);
// Posts the command event (kind 0x35, code, two argument words) to the
// process of a line below RS_QLINES; 1 when the input ring took it.
int send_yk(int line, uint8_t code, int16_t a, int16_t b);
// The receive handlers' writer (board input keeps its error bits): no
// refusals and no attention filter; 0 when the ring is full (the driver
// shows its mark).
int rs_put_irq(SIORS ev);
// Takes the ring's next event as it was written (board input in the board's
// form): 1 with it, 0 when the ring is empty. Keeps the count and clears
// the attention bit of a taken attention.
int ring_take(SIORS* ev);
int prow_inp_rs();
int rs_q_bufer();
void get_rs_vob(SIORS* ev);
// Empties the ring and clears its counters and attention bits (the driver's
// RS_NULL and dial_rs call it).
void rs_read_null();
