// Service signals of the exchange (signals.cpp): the short telex-style
// texts that tell a caller why a call failed, the "GA" invitation, and
// their recognition in what a called party sends back. The same values
// are the results of the phases of an exchange call.
#pragma once

#include <cstdint>

#include "kernel/kernel.h"

enum t_sys_sig : int16_t {
  s_ABS = 0,
  s_DER = 1,
  s_DF = 2,  // also: connected
  s_GA = 3,
  s_INF = 4,
  s_NA = 5,
  s_NC = 6,  // also: no circuit
  s_NCH = 7,
  s_NP = 8,
  s_OCC = 9,
  s_SYS = 10,
  s_BRK_INP = 11,  // the caller cleared
  s_BRK_OUT = 12,  // the called party cleared
  s_NULL = 13,     // no signal
};
inline constexpr int N_SYS_SIG = 13;

// The texts of the signals (CP866), indexed by t_sys_sig.
extern const char* const T_SYS_SIG[N_SYS_SIG];

// The failure signal of sig for the caller: CR LF, Latin shift, the first
// two letters, the third or a second Latin shift; with the running line's
// sign_dop_inf a blank and the first exchange route between figures
// shifts; CR LF. Empty above 12. text holds at least 16 bytes.
void form_sys_sign_err(t_sys_sig sig, char* text);
// The same for one member of a scheme call: up to the route, then a blank
// and at most six characters of the member's number, without CR LF.
void form_sys_sxm_sign_err(t_sys_sig sig, const char* nmb, char* text);
// The service signal that text begins with (at its start, or right after
// a Latin shift at the start or after an LF): the position of the signal
// in text and its value in *sig, or null. The first signal of the table
// found in text decides; where a longer signal stands at the same place
// ("NCH" where "NC" was found) the longer one is taken.
const char* find_sig(t_sys_sig* sig, const char* text);

// The failure signal to the caller after the board command for its
// category ('6' telex: the direction's wPlusCC, else 2 s); TRUE when sent.
logical ckk_out_sign(t_sys_sig sig, char ctg);
// The centre's own answer-back for its service numbers (20 characters;
// text holds 21).
void ckk_form_my_auto(char* text);
// The test text with the distortion in tens of percent (0 to 40); text
// holds 160.
void form_test_text(char* text, int procent);
// The system text (at most 160 bytes).
void form_system(char* text);
// The service numbers, each on the caller's line until the caller clears.
t_sys_sig fun_test_0(int procent);
t_sys_sig fun_auto();
t_sys_sig fun_repeat();
t_sys_sig fun_system();
