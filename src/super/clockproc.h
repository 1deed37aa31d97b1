// The clock process (slot NLINES_TIME, body time_diag_start in clock.h): the
// clock, date and work time on row 1 of the title window, the periodic
// supervision, the flushing of the store files, the new-day command to the
// archive line and the hourly comparison with the host's clock. The
// operator's setting of date and time (zd_data, run in the console
// process): operator/setclock.h.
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

// Second counters of the clock process.
extern int16_t TIME_SOUND_SAVE, TIME_QUE, TIME_SCHEM, S_10;
extern int16_t S_SYS, S_QUE, S_PASP, S_COMM, S_KK_STS;

void time_diag();
void print_work();
void SaveSecEvent();
// One event of the clock process (the body's loop calls it; tests too).
void time_diag_event();
