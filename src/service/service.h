// Service lines (reference, keyboard entry, test, enquiry, file): what other rooms call of it.
#pragma once
#include <cstddef>
#include <cstdint>

// Process bodies: reference service, keyboard entry, test, account
// enquiry and file lines.
void prockcc();
void proc3();
void f_test();
void proc_asy();
void proc_fl();

// The keyboard-entry line's commands while the line-processing library
// waits on it: during a pause (flag 0: the command of the current event is
// recorded in num_ck/p_ck1 first), and inside a dialog step; 2.
int f0_comm_sys(int flag);
void f0_comm_sys_d();

// Appends a stored time (seconds since 1970): mode 0 "hh:mm dd.mm", mode 1
// "dd.mm.yy "; a date of 1990 or earlier prints its day, month and year as
// zeros.
void put_unpack_dt(uint32_t t, char* dst, int mode);

// The counters a template's {I} and {O} place-holders stand for.
struct S_MACRO {
  int count_rc;
  int count_tr;
};

// Copies the template src into dst (room for size bytes, its closing zero
// included), expanding the place-holders in braces: {D} {L} {R} the
// figures, Latin and Russian shifts, {I} {O} the counters as three digits,
// {T} {T1} {T2} the time as hhmm, hh.mm, hh/mm, {W} {W1} {W2} the date as
// dd/mm, dd.mm, dd.mm.yy, {X} the centre's name. Gives the length written;
// 0, with dst empty, for an unknown or unclosed place-holder or an output
// that does not fit.
int m_convert(char* dst, std::size_t size, const char* src, const S_MACRO* sm);

// Reads the leading decimal digits of t, at most max_dl of them (and at
// most 34): their value into zn, their count into dl; gives the position
// behind them, null when t does not begin with a digit.
const uint8_t* get_dig_l(const uint8_t* t, int max_dl, int32_t* zn, uint16_t* dl);

// Writes in right-aligned in dl characters with leading zeros (its last dl
// digits when it is longer) and a closing zero; dl below 1 writes nothing,
// dl above 19 an empty text. bf holds dl + 1 bytes.
void i_to_a(int in, char* bf, int dl);
