// Dates and times (see timers.h): seconds since 1970 as the old run-time
// library counted them from a local DOS date and time, in the zone of the
// TZ environment variable or, without one, EST5EDT. 631,170,000 is the floor.
// Also the program's clock in seconds (zuv_now) and its weekday.
//
// The zone of these helpers is used only inside each conversion: TZ is set
// for the call and put back at once, so the host wall time that the
// program's clock reads (platform/clock.h) never changes. Seconds are
// unsigned 32-bit, so times past 2038 convert correctly.
#include <cstdlib>
#include <ctime>
#include <string>

#include "kernel/timers.h"

namespace {

// Runs fn with the helpers' zone in force.
template <class F>
auto in_zone(F fn) {
  const char* tz = std::getenv("TZ");
  if (tz) {
    tzset();
    return fn();
  }
  setenv("TZ", "EST5EDT", 1);
  tzset();
  auto r = fn();
  unsetenv("TZ");
  tzset();
  return r;
}

uint32_t floor_t(uint32_t t) { return t < ZUV_TIME_FLOOR ? ZUV_TIME_FLOOR : t; }

struct tm local_of(uint32_t t) {
  return in_zone([t] {
    time_t x = time_t(t);
    struct tm r {};
    localtime_r(&x, &r);
    return r;
  });
}

uint32_t secs_of(struct tm m) {
  return in_zone([&m] {
    m.tm_isdst = -1;
    time_t x = mktime(&m);
    return x < 0 ? 0u : uint32_t(uint64_t(x) & 0xFFFFFFFFu);
  });
}

}  // namespace

// The conversion goes through the host's zone tables, so the seconds of the
// last date and time asked are kept: the clock moves once a second, the
// callers ask many times.
uint32_t zuv_now() {
  static ZDATE d{};
  static ZTIME t{};
  static uint32_t secs = 0;
  if (secs && d.da_year == TEK_DAT.da_year && d.da_mon == TEK_DAT.da_mon && d.da_day == TEK_DAT.da_day &&
      t.ti_hour == TEK_TIME.ti_hour && t.ti_min == TEK_TIME.ti_min && t.ti_sec == TEK_TIME.ti_sec)
    return secs;
  d = TEK_DAT;
  t = TEK_TIME;
  secs = ZUVdostounix(&TEK_DAT, &TEK_TIME);
  return secs;
}

// Today's weekday from the program's local date: days since 1 January 1970
// (a Thursday, weekday 3 counted from Monday) by the civil calendar.
int get_week_day() {
  int y = TEK_DAT.da_year, m = TEK_DAT.da_mon, d = TEK_DAT.da_day;
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long days = long(era) * 146097 + doe - 719468;
  return int(((days + 3) % 7 + 7) % 7);
}

int LeapYear(uint16_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 1 : 0; }

void ZUVunixtodos(uint32_t t, ZDATE* d, ZTIME* tm) {
  struct tm m = local_of(floor_t(t));
  if (d) {
    d->da_year = int16_t(m.tm_year + 1900);
    d->da_mon = int8_t(m.tm_mon + 1);
    d->da_day = int8_t(m.tm_mday);
  }
  if (tm) {
    tm->ti_hour = uint8_t(m.tm_hour);
    tm->ti_min = uint8_t(m.tm_min);
    tm->ti_sec = uint8_t(m.tm_sec);
    tm->ti_hund = 0;
  }
}

uint32_t ZUVdostounix(const ZDATE* d, const ZTIME* tm) {
  if (!d || d->da_year < 1990) return ZUV_TIME_FLOOR;
  struct tm m {};
  m.tm_year = d->da_year - 1900;
  m.tm_mon = d->da_mon - 1;
  m.tm_mday = d->da_day;
  if (tm) {
    m.tm_hour = tm->ti_hour;
    m.tm_min = tm->ti_min;
    m.tm_sec = tm->ti_sec;
  }
  return floor_t(secs_of(m));
}

uint32_t ZUVbegUnixDate(uint32_t t) {
  struct tm m = local_of(floor_t(t));
  m.tm_hour = m.tm_min = m.tm_sec = 0;
  return floor_t(secs_of(m));
}

uint32_t ZUVendUnixDate(uint32_t t) {
  struct tm m = local_of(floor_t(t));
  m.tm_hour = 23;
  m.tm_min = 59;
  m.tm_sec = 59;
  return floor_t(secs_of(m));
}

uint32_t ZUVgetUnixTime(uint32_t t) {
  struct tm m = local_of(floor_t(t));
  return uint32_t(m.tm_hour * 3600 + m.tm_min * 60 + m.tm_sec);
}

int32_t diff_dt(const uint32_t* a, const uint32_t* b) {
  if (!a || !b) return 0;
  return int32_t(int64_t(floor_t(*a)) - int64_t(floor_t(*b)));
}

int compare_dt(const void* rec, uint32_t t) {
  if (!rec) return 0;
  uint32_t v;
  __builtin_memcpy(&v, rec, sizeof v);
  return v == t ? 1 : 0;
}
