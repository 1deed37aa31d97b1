// The line layer: what a line process sees of the boards. Logical lines
// (indexes of TABLIN) are mapped to (port, channel) and back; every process
// slot keeps its telegraph register for each direction; characters, raw
// board bytes and portions of texts go out through the driver; printer and
// computer lines get some signals answered here; commutation of two lines;
// the line-free marks of exchange lines.
//
// Owns TAB_L_F, REGISTR and RS_ERROR, and the pending texts of the
// processes (TEXT_PRINT of their slots: put_rs_t hands a whole text to the
// line, the kernel sends its next portion on each 252). Lends the kernel the
// translation of the ring's events (rs_translate: board input mapped to its
// line and converted), the portions of pending texts and the resume code of
// yields (kernel/hooks.h). Called by the line processes, the board rooms
// and the start and stop. Output to a line without speed, without place, on
// a port being loaded or into a full ring returns 0; the caller decides.
#pragma once

#include <cstdint>

#include "kernel/ring.h"
#include "kernel/siors.h"
#include "lines/prgrs.h"

struct S_TAB_L_F {
  int16_t nrs;   // port 0-7, or 55 for a slot without a board channel; -1 no place
  int16_t nl;    // channel on the port, or the slot's own number
  int16_t nvob;  // slot number / 16
};

struct SREGISTR {
  uint8_t ps[2];      // previous and last received character after conversion
  uint8_t registr_r;  // receive register
  uint8_t registr_w;  // transmit register
};

struct SRS_ERROR {
  int16_t e_overrun, e_paryty, e_framing;
};

inline constexpr int16_t NRS_NONE = 55;

extern S_TAB_L_F* TAB_L_F;
extern SREGISTR* REGISTR;
extern SRS_ERROR RS_ERROR[RS_MAXDEV];
// The driver's descriptors and counts under the names of the line layer:
// references, so they always agree with the driver's own (prgrs.h).
extern SINF_RS*& INFRS;      // INF_RS
extern SPARRS*& PARRS;       // PAR_RS
extern int16_t& Q_CHANEL;    // Q_REAL, the ports
extern int16_t& Q_DEVICE;    // Q_DEV, the devices
// RS_QLINES, the lines RSL_START mapped: kernel/ring.h.

// Start and mapping.
int rs_start();
int RSL_START(int count);
int dial_rs();
int reinit_rs(int port);
int get_n_vob(int line, int* port, int* channel);
int log_fiz(SIORS* ev);
int fiz_log(SIORS* ev);
int test_pr_op(int line);
int isLANLine(int line);
int is_brk_line(int line);

// Output.
int put_rs_s(int line, uint8_t ch);
int put_rs_byte(int line, uint8_t byte);
const char* put_rs_t_0_0_0(int line, const char* text);
int rs_write(SIORS* ev);
// Pending texts (one per process slot): put_rs_t starts a text and keeps
// its rest, 1 or 0 (bad slot, a text already pending); stop_rs_t aborts it
// on the line, stop_rs_y forgets it; empty is 1 while none is pending. The
// mark of a portion still on its way when its text stops stays the old
// text's: the next text's first portion goes when that mark has come back,
// so its one 252 is the end of its own last portion.
int put_rs_t(int line, const char* text);
int stop_rs_t(int line);
int stop_rs_y(int line);
int empty(int line);
int X_X_X_out_rs(SIORS* ev);
// Puts an event back into the input so that its process meets it again:
// kind, code and extra words as given (an attention as the raw byte of the
// attention filter, a timer code as its raw byte, anything else of a line
// already in CP866, so that neither register of the line moves); 0 for a
// line outside the table or a refused write.
int put_rs_inp(SIORS ev);
int special_cod(SIORS* ev);

// Receive conversion: the code of a logical line event in place; returns
// the new code, 0 when the event is to be dropped.
int rs_perk(SIORS* ev);
// An event taken from the input ring as its process sees it: board input
// becomes a board service event for the console or a line event of its
// logical line, converted with the line's register; 1 to deliver it, 0 when
// it is dropped (no such port or channel, a code without meaning, the line
// taken over by the test terminal).
int rs_translate(SIORS* ev);
// Taking the input ring (kernel/ring.h). rs_read (and its alias
// X_X_X_inp_rs): the next event in the board's form, the driver's
// ready-for-output bits first (one per call, port by port, lowest channel
// first), with the receive flow control of 'M' ports after each event
// taken from the ring; 1 with it, 0 when there is none. get_rs: rs_read
// and rs_translate until an event is ready for a process (1) or nothing
// waits (0); WORK_ZUV is TRUE on every return with an event. The kernel's
// event selection takes the ring through get_rs (its ring_event hook).
int rs_read(SIORS* ev);
int X_X_X_inp_rs(SIORS* ev);
int get_rs(SIORS* ev);

// Board set-up.
void LoadParLine();
void LoadParLineVOB(int board);
void LoadPrNoBsyLineVOB(int direction);

// Commutation.
int set_commut(int line1, int line2);
int break_commut(int line);
void clear_commut(int port);

int get_state_pr(int line);
