// The clock process (slot NLINES_TIME, body time_diag_start in clock.h): the
// clock, date and work time on row 1 of the title window, the periodic
// supervision, the flushing of the store files, the new-day command to the
// archive line, the hourly comparison with the host's clock, and the
// operator's setting of date and time (zd_data, run in the console process).
//
// The operator's setting changes the program's clock offset
// (platform/clock.h), never the host's clock; the offset is kept in
// CLOCK.OFS on drive C and read by the start (zuv_main) right after the
// clock is set up, before anything reads the time (clock_offset_load).
// What other rooms read and set of the clock: run/clock.h.
#pragma once

#include <cstdint>

#include "platform/clock.h"
#include "run/clock.h"
#include "super/clock.h"

extern char T_BUF_TIME[12];  // "%02d%02d%04d" of the date (time_print)
extern char BUF_DATE[12];
extern char DATTIM_BUF[18];  // editing copy of columns 50-66 of row 1
extern int16_t TIME_TX;      // editing column 50..66
extern int16_t TIME_TTX;     // the same as an index into DATTIM_BUF

// Second counters of the clock process.
extern int16_t TIME_SOUND_SAVE, TIME_QUE, TIME_SCHEM, S_10;
extern int16_t S_SYS, S_QUE, S_PASP, S_COMM, S_KK_STAT;

void time_diag();
void time_print();
void print_work();
void write_dat(char* buf);   // dd.mm.yyyy
void write_time(char* buf);  // hh.mm
void write_work(char* buf);  // hhhh.mm
void SaveSecEvent();
// One event of the clock process (the body's loop calls it; tests too).
void time_diag_event();
// The operator sets date and time on the title line; returns 9.
int zd_data();

// Checks an edited "dd.mm.yyyy  hh.mm" text against the program's clock:
// 0 accepted, 1 a wrong date, 2 a date before today (to be confirmed),
// 3 a wrong time, 4 a time more than 10 minutes before now (to be confirmed).
// With confirmed set, cases 2 and 4 count as accepted.
int zd_check(const char* text, bool confirm_date, bool confirm_time);

// The clock offset of CLOCK.OFS: read and applied (1), or none (0).
int clock_offset_load();

// Tests: when set, every protocol line the clock writes is passed here too.
extern void (*CLOCK_PROT_TRACE)(const char* text);
