// The answers the centre types back to an operator position (opmsg.cpp):
// the answer to the analysis of a typed input, chosen by its message code,
// which also sets the next step of the reception dialog; the cost message;
// the acceptance answer (a receipt, or the unique number with the cashier
// number); the refusal after a failed store; and the shared pieces of such
// texts: the acceptance point with the channel number, money amounts, the
// line's counters and the takings of the cashier's shift.
//
// Called by the reception dialog, the output to positions, the forming of
// titles, the lists and the office's SI messages. The builders of whole
// messages (form_first_mess, form_second_mess, form_error_mess) work on the
// record of the line of the current event (its buf, 375 bytes, cleared and
// started with CR LF) and do nothing on a line without one; the pieces
// append to a text of the caller, who provides the room (a piece is at most
// about 160 characters). Nothing here fails.
#pragma once

#include <cstdint>

// The answer to analysis result `error` (0: all checks passed, the cost is
// shown) in the line's buf; sets state_dil to 2, 3, 4 (data asked for),
// 5 (confirmation awaited), 8 (stored at once) or 9 (refused).
void form_first_mess(int error);
// Appends the cost message of the line's tariff card to its buf.
void massage();
// The answer after the telegram has been stored; state_dil becomes 8.
void form_second_mess();
// The refusal after a failed store (flag 0) or after the list of accepted
// telegrams could not be closed (flag non-zero); state_dil becomes 9.
void form_error_mess(int flag);

// Appends the acceptance point of the running line (form_kass_num with
// the kassa of the line's tariff card), the date, the time and CR LF.
void mess_kass_num(int flag, char* buf);
// Appends the acceptance-point and channel text of the running line for a
// cash desk of kind kassa: flag 1 the next receive channel number (for the
// telegram being accepted), flag 0 the current one.
void form_kass_num(int flag, char* buf, int kassa);
// The same for a line of type `type`: the kassa kind is written on every
// type but tln_RT and tln_PT.
void form_kass_num_top(int flag, char* buf, int kassa, int type);
// Appends the amount x (kopecks) in layout type 0 to 4; nothing for another
// layout or for more than 9,999,999 roubles.
void mess_cost(int type, char* buf, int32_t x);
// Appends the time, the date and the four counters of line lin.
void mess_count(int lin, char* buf);
// Appends the takings of the shift of line lin; nothing for a line without
// a shift record of its own.
void mess_stat(int lin, char* buf);
// Appends CR LF n times (one: put_lf, telegram/forming.h).
void put_n_lf(int n, char* buf);
