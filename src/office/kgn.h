// Control groups of duplex office lines: the "ЗЗ" group, the "КС" groups
// (the office's number of the last telegram it received, "ВАШ"; stop,
// "СТО"; the confirmation of a rocket, "Р"; the state, "ТЕК"), the start
// of a control group inside a header, and the range of telegrams the
// office asks to be repeated.
//
// Called by the reception and the pump of the line's own process. Every
// answer is an SI message; a group that breaks the rules gets SI 6 with
// code 8 and changes nothing. The repeat itself (next_rpt_odp,
// find_obr_comm_odp_n, repeat.cpp) sends the range again through the
// transmission.
#pragma once

#include <cstdint>

struct t_getop;
struct t_loc_op;

void obr_KG0();
void obr_KGN(t_getop* op);
void prep_KG4(t_getop* op);
void chk_KC(t_loc_op* lop);
void init_rpt_odp(int from, int ql);
void next_rpt_odp();
int32_t find_obr_comm_odp_n(int count_tr);

// The channel numbers of an office line run 1..999, 999 followed by 1; a
// counter of 0 has sent nothing since it was set back (and a number of 0
// from the office says it has received nothing since).
// The number after n on that cycle (after 0 comes 1).
uint16_t cnt_next(int n);
// The number k places before n on the cycle (n in 1..999).
uint16_t cnt_back(int n, int k);
// How far the office's number n lags behind the centre's cnt: 0 the same,
// above 0 the office is behind, below 0 it claims more than was sent. Two
// numbers of the cycle are compared on it (a lag of up to 499 across the
// 999 to 1 wrap is a lag); with a 0 on either side, as plain integers.
int cnt_lag(int cnt, int n);
