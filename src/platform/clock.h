// The clock of the whole program: monotonic milliseconds and the DOS wall
// date and time, from the host (real clock) or from a simulated clock that
// tests advance at will. Everything timed goes through here.
//
// The wall time is the host's local wall time plus an offset in seconds that
// the operator's settings change (wall_set); the host clock is never set.
// Whoever persists the offset reads it with wall_offset() and puts it back
// with wall_set_offset() at start-up.
//
// Settings: [clock] mode = real|sim|fast, [clock] start = YYYY-MM-DD HH:MM:SS
// (the simulated clock's first wall time; default: the host's local time).
// The fast clock is the host's clock run `[clock] rate` times faster (2 to
// 1000) from the host moment `[clock] origin` (seconds since 1970; default:
// the moment the clock is set): its monotonic time is the host's monotonic
// time times the rate, its wall time the host's wall time at the origin plus
// rate times what has passed since. Programs started on one host with the
// same rate and origin therefore read one time base, also across a restart,
// which is how a test runs two whole centres that keep each other's timing
// without waiting for it.
// Single-threaded: call from the program's one thread only.
#pragma once

#include <cstdint>

namespace plat {

struct WallTime {
  int year = 1990;     // four digits
  int month = 1;       // 1..12
  int day = 1;         // 1..31
  int hour = 0;        // 0..23
  int minute = 0;      // 0..59
  int second = 0;      // 0..59
  int hundredths = 0;  // 0..99
};

// Monotonic milliseconds (never goes back; the simulated clock starts high
// enough that "0" is never a valid due time).
uint64_t mono_ms();

// The wall date and time (local time plus the operator's offset).
WallTime wall_now();
// Makes wall_now() return w from now on (keeps the difference as the offset).
void wall_set(const WallTime& w);
int64_t wall_offset();
void wall_set_offset(int64_t seconds);

// Seconds since 1970 of a broken-down wall time read as if it were UTC (the
// "local seconds" the DOS clock counts), and back. Invalid fields are
// normalised the way timegm does.
int64_t wall_to_secs(const WallTime& w);
WallTime secs_to_wall(int64_t secs, int hundredths = 0);

// Switches to the simulated clock, starting at wall time `start` (offset 0).
void use_sim_clock(const WallTime& start);
// Back to the host's clock (offset 0).
void use_real_clock();
// Switches to the fast clock: `rate` times the host's clock from the host
// moment `origin` (seconds since 1970).
void use_fast_clock(int rate, int64_t origin);
// How many times faster than the host the clock runs (1 unless fast).
int clock_rate();
// Advances the simulated clock (no effect on the real clock).
void sim_advance_ms(uint64_t n);
bool sim_active();
// Changes whenever the clock is switched, so that users of mono_ms() know to
// start their schedules again.
uint32_t clock_epoch();
// Applies the [clock] settings (mode, start, rate, origin).
void clock_init();

}  // namespace plat
