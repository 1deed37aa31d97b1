// Service lines (reference, keyboard entry, test, enquiry, file) (not built yet): what other rooms call of it.
// Stand-ins: src/pending/service/service.cpp.
#pragma once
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

// Copies a template into dst, expanding its place-holders in braces
// (register shifts and the counters of the line's test telegram).
void m_convert(char* dst, const char* src, const void* counters);
