// The connection through the exchange (connect.cpp) and the conversation
// with its answer-back exchange (talk.cpp): the calling side's routing and
// hunting, the called side's call-out and dialling, and the relay of the
// characters between the two line processes (command 31).
#pragma once

#include <cstdint>

#include "exchange/line.h"
#include "tables/types.h"

class STB_ROUTE;

// ---- connect.cpp
// The calling side's connection step, after the number was taken.
t_sys_sig connect_number(t_locln_ab* loc);
// Route and hunt for `number` (category character first).
t_sys_sig connect_abat(const char* number);
// Asks line `line` to call out for the running line's call.
t_sys_sig connect_abat_req(int line);
// Every member of a scheme call; 2 when at least one was connected.
t_sys_sig connect_number_sxm(t_locln_ab* loc);
// The called side's call-out on a subscriber line (the subscriber called
// and answering), and on a trunk (the number in the line's answer-back
// field dialled through the far exchange); 2 connected.
t_sys_sig proc_abat_inp_ab();
t_sys_sig proc_abat_inp_mag();
// Dialling `number` on the running exchange trunk: 4 connected, 6
// refused, 7 answered before the selection, 2 time-out after it, 1
// time-out or state command before it, 3 cleared; *kol counts the
// characters sent.
int n_number(t_hard hard, const char* number, int* kol);
// A direction (or the direction of a line) behind which lies a small
// exchange: a trunk that dials three digits or fewer.
logical isSubStantionStb(const STB_ROUTE* stb);
logical isSubStantionLine(int line);

// ---- talk.cpp
// The steps of the answer-back exchange.
enum t_obm_auto : int16_t { oaNull = 0, oaDelay, oaSec, oaBeg, oaRep, oaGet20, oaRepGet20, oaEnd };
// One event of the answer-back exchange (with oaNull: its start); 1 when
// the exchange failed.
int func_obm_auto(t_locln_ab* loc, t_obm_auto* step, int* count, logical isSec);
// The time stamp of the connection on the running line and on `line`.
void print_time(int line);
// The scheme conference on the calling side, and one answer-back round
// with every member (11 when the caller cleared, else 2).
t_sys_sig dial_sxem();
t_sys_sig obmen_auto_sxem(logical isSec);
// Keeps one partner character for the recognition of the final signal.
void wr_inp_sign(unsigned char s);
