// The centre's clock as every room reads and sets it: the checks of a date
// and a time, the setting of the program's clock (kept as an offset from the
// host's clock in CLOCK.OFS on drive C), the clock as a wall time, and the
// mark of the archive line's new-day command, the clock's texts on row 1 of
// the title window, and the clock's lines in the protocol.
#pragma once

#include <cstdint>

#include "kernel/hooks.h"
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
// The clock offset of CLOCK.OFS: read and applied (1), or none (0).
int clock_offset_load();

// After the program's clock was set (clock_set): the journal event for the
// reserve on a main machine under a LAN. Lent by the clock process while
// the program is loaded (CLOCK_HOOK in super/clockproc.cpp); empty, the
// setting is not journalled.
struct ClockHooks {
  void (*set_journal)();
};
extern ClockHooks CLOCKHOOK;
#define CLOCK_HOOK(name, fn) LEND_HOOK(CLOCKHOOK, name, fn)

extern char T_BUF_TIME[12];  // "%02d%02d%04d" of the date (time_print)
extern char BUF_DATE[12];

// The clock, date and work time on row 1 of the title window (the work time
// as 0000:00), and T_BUF_TIME.
void time_print();
void write_dat(char* buf);   // dd.mm.yyyy
void write_time(char* buf);  // hh.mm
void write_work(char* buf);  // hhhh.mm
// The clock's text on row 1 of the title window from column x on.
void clock_row1(const char* text, int x, uint8_t attr);
constexpr uint8_t ATTR_CLOCK = 0x1F;

// A line of the clock in the protocol: a text, or the program's date and
// time.
void clock_prot(const char* text);
void clock_prot_time();
// Tests: when set, every protocol line the clock writes is passed here too.
extern void (*CLOCK_PROT_TRACE)(const char* text);
