// The centre's clock as every room reads and sets it: the checks of a date
// and a time, the setting of the program's clock (kept as an offset from the
// host's clock in CLOCK.OFS on drive C), the clock as a wall time, and the
// mark of the archive line's new-day command.
#pragma once

#include <cstdint>

#include "platform/clock.h"

// 0 while the archive line still needs its new-day command.
extern int16_t isSendNewDayADarx;

// The program's clock (TEK_DAT, TEK_TIME) as a wall time.
plat::WallTime tek_wall();

// A date of the centre's clock: years 1991 to 2038, days within the month
// (1), else 0; a time of day: 0-23, 0-59, 0-59 (1), else 0.
int date_valid(int day, int month, int year);
int time_valid(int hour, int minute, int second);
// Sets the program's clock to w: TEK_DAT and TEK_TIME, the offset from the
// host's clock (kept in CLOCK.OFS; the host's clock is never set) and, on a
// main machine under a LAN, the journal event for the reserve.
void clock_set(const plat::WallTime& w);

// Writes the clock offset to CLOCK.OFS (1 done, 0 not).
int clock_offset_save();
