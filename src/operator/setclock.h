// The operator's setting of date and time on row 1 of the title window
// (zd_data, run in the console process from the centre information window):
// the editing copy of the date and time, the checks of an edited text
// against the program's clock, and the setting (run/clock.h: clock_set).
#pragma once

#include <cstdint>

extern char DATTIM_BUF[18];  // editing copy of columns 50-66 of row 1
extern int16_t TIME_TX;      // editing column 50..66
extern int16_t TIME_TTX;     // the same as an index into DATTIM_BUF

// The operator sets date and time on the title line; returns 9.
int zd_data();

// Checks an edited "dd.mm.yyyy  hh.mm" text against the program's clock:
// 0 accepted, 1 a wrong date, 2 a date before today (to be confirmed),
// 3 a wrong time, 4 a time more than 10 minutes before now (to be confirmed).
// With confirmed set, cases 2 and 4 count as accepted.
int zd_check(const char* text, bool confirm_date, bool confirm_time);
