// The exchange line process (line.cpp), its signalling helpers
// (helpers.cpp) and its blocked and restore states (block.cpp): the body
// dial_ckk of subscriber lines (kk_AB) and trunks to circuit exchanges
// (kk_KMG), one process per line.
#pragma once

#include <cstdint>

#include "exchange/signals.h"
#include "exchange/subtel.h"
#include "kernel/kernel.h"
#include "lines/buffer.h"

// One chunk of the per-call character buffer.
struct S_inp_out {
  S_inp_out* priv;
  S_inp_out* next;
  int16_t kol, kyr, kyw;
  char buf_i_o[100];
};

// The kind of a dialled number.
enum t_service : int16_t { ts_NO = 0, ts_CALL, ts_SOKR, ts_SOKR_I, ts_SOKR_D, ts_SOKR_P, ts_SXEM };

// The state of the recognition of "GA" from a telex subscriber (the
// conversation's); the reception state of a telegram typed by a subscriber
// is t_getat of exchange/subtel.h.
using t_wTX = int16_t;
// The recognition of "GA" from the telex network, after which the caller's
// digits are the telex number of the call record.
enum : t_wTX { wTX_Null = 0, wTX_GA_G, wTX_GA_A, wTX_Num, wTX_RET, wTX_LF };

// The local block of an exchange line, allocated once at process start.
// The head (buffer windows and LAN binding) is the prefix every line that
// may run over a LAN begins with; it outlives every call.
struct t_locln_ab {
  S_BUFLIN buffers[2];
  uint8_t NCBNum;
  uint8_t NSect;
  int16_t RNode;
  // From here on the part that every call begins anew (init_loc).
  logical p_req;        // the calling side of the call
  int16_t line_corr;    // the partner line, -1 none
  t_service SRV;
  int16_t k_nmb_sxm;
  int32_t mbm_sxm[30];
  int16_t line_sxm[30];
  char LOC_NUMBER[219];
  char NUMBER[219];
  S_inp_out* inp_out;
  int16_t tk_end;
  t_sys_sig signal;
  int16_t kol_sign;
  char sign_end[64];
  void* STAT;           // the call record of the call, null outside a call
  int32_t sec;
  t_getat GET_AT;
  t_wTX wait_num_TX;
  uint8_t t_break;      // 10-s ticks without delivery attempts
};

// Commands between exchange processes (kind 0x35).
enum : uint8_t { CKK_STATE = 4, CKK_CALL_OUT = 20, CKK_CALL_ANSWER = 21, CKK_CHAR = 31 };
// Line codes of the exchange lines.
enum : uint8_t {
  CKK_ANSWERED = 208,  // the centre answers an incoming call
  CKK_FAR_ANSWER = 253,
  CKK_PROCEED = 255,
  CKK_REFUSED = 217,     // the far exchange refuses the number
  CKK_NEXT_DIGIT = 244,  // the far exchange asks for the next digit
  CKK_BLOCK = 35,      // the blocking signal of a trunk (raw)
};

// What the current event is, for the exchange's waits: a code received on
// the line (any, or the given one), an expiry of the normal or the long
// timer, a command from another process.
inline bool ckk_line_any() { return ACT_PROC.sourc == EV_LINE || ACT_PROC.sourc == EV_CP866; }
inline bool ckk_line_ev(uint8_t code) { return ckk_line_any() && ACT_PROC.s == code; }
inline bool ckk_timer_ev(uint8_t code) { return ACT_PROC.sourc == EV_TIMER && ACT_PROC.s == code; }
inline bool ckk_command(uint8_t code) { return ACT_PROC.sourc == EV_CMD && ACT_PROC.s == code; }

// The exchange line's local block, null for a line that has none.
t_locln_ab* ab_loc(int line);

// ---- line.cpp
void dial_ckk();
void init_ckk_pb();
void init_ckk_bd();
void init_ckk_bt();
void init_ckk_cb(int par);
void proc_abat();
// The event wait of every procedure of the exchange lines: carries out a
// state command at once (and leaves it as the current event).
void get_rs_ckk();
// Clears the line: 0 no confirmation (or a state command), 1 cleared and
// idle, 2 a new call began, 3 a call right after the confirmation.
int ckk_break();
// Begin and end the per-call part of the local block; init_loc is TRUE
// when the call's character buffer was allocated.
int init_loc(int line);
void close_loc(int line);
// TRUE when the current event is the state command.
int test_status();

// ---- helpers.cpp
int ckk_pause(int tm);
int ckk_pause_ms(int tm_ms);
int ckk_put_text(int line, const char* text);
int ckk_put_sign(int line, const char* text);
int ckk_get_auto(char* text, int tmt_ms);
int wait_FP_ckk(int time);
int wait_FP_ckk_buf(int time, char* buf);
int wait_timer_n();
// A call's last received / sent characters on row nl of the current-calls
// list; rows 14 and on are not shown.
void displ_rc(const struct S_ATT_CKK* sat, int nl);
void displ_tr(const struct S_ATT_CKK* sat, int nl);
// The signal texts of the table sent as they stand; "GA" after the answer
// and after the category.
logical ckk_print_sign(t_sys_sig sig);
void put_GA(const class STB_ROUTE* stb);

// ---- block.cpp
void fun_ckk_bd();
void fun_ckk_cb();
void fun_ckk_cb_mag();
void fun_ckk_cb_ab();
void send_blk_kmg(unsigned char code);

// ---- the phases built elsewhere
// Number input (number.cpp): TRUE with the number in LOC_NUMBER and NUMBER.
logical input_number(t_locln_ab* loc);
// The rest of a call whose number was taken (connect.cpp): the
// connection, the call record, the conversation or service; the result.
t_sys_sig ckk_call(t_locln_ab* loc);
// The called side's call-out to its subscriber (connect.cpp) and the
// conversation (talk.cpp).
t_sys_sig proc_abat_inp();
t_sys_sig dial_abat();
// The centre's telegram-reception number: the caller hands in telegrams
// (gettel.cpp), received in at (the running line's GET_AT without it):
// s_BRK_INP when the caller cleared, else s_BRK_OUT.
t_sys_sig ckk_get_tel(t_getat* at);
t_sys_sig ckk_get_tel();
// Delivery of queued telegrams to the subscriber (puttel.cpp), with the
// crypto handshake (the subscriber's confirmation: tp_out 10 the unit
// off, else on again) and the category character a trunk dials first.
void ckk_put_tel();
logical ckk_put_kript();
logical ckk_get_krpt(int tp_out);
char getCharCtgStb(const class STB_ROUTE* stb);
