// The date helpers: the 1990 floor, times past 2038, day bounds across a
// daylight-saving change, and the zone kept apart from the host's wall time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kernel/timers.h"

namespace {

// Runs the body with TZ unset (the helpers then use EST5EDT) and puts the
// caller's TZ back.
struct NoTZ {
  std::string old;
  bool had;
  NoTZ() {
    const char* t = std::getenv("TZ");
    had = t != nullptr;
    if (had) old = t;
    unsetenv("TZ");
  }
  ~NoTZ() {
    if (had) setenv("TZ", old.c_str(), 1);
  }
};

}  // namespace

TEST(Dates, FloorAndConversionsBothWays) {
  NoTZ notz;
  ZDATE d{1990, 1, 1};
  ZTIME t{0, 0, 0, 0};
  EXPECT_EQ(ZUVdostounix(&d, &t), 631170000u);
  ZDATE d89{1989, 12, 31};
  ZTIME late{59, 23, 0, 59};
  EXPECT_EQ(ZUVdostounix(&d89, &late), 631170000u);
  // Past 2038: 2040-06-15 12:00 EDT.
  ZDATE d40{2040, 15, 6};
  ZTIME noon{0, 12, 0, 0};
  EXPECT_EQ(ZUVdostounix(&d40, &noon), 2223388800u);
  ZDATE back{};
  ZTIME tb{};
  ZUVunixtodos(2223388800u, &back, &tb);
  EXPECT_EQ(back.da_year, 2040);
  EXPECT_EQ(back.da_mon, 6);
  EXPECT_EQ(back.da_day, 15);
  EXPECT_EQ(tb.ti_hour, 12);
  // Anything below the floor reads as 1990-01-01 00:00.
  ZUVunixtodos(5, &back, &tb);
  EXPECT_EQ(back.da_year, 1990);
  EXPECT_EQ(back.da_mon, 1);
  EXPECT_EQ(back.da_day, 1);
  EXPECT_EQ(tb.ti_hour + tb.ti_min + tb.ti_sec, 0);
  // The host's environment is as it was.
  EXPECT_EQ(std::getenv("TZ"), nullptr);
}

TEST(Dates, DayBoundsAndDifferences) {
  NoTZ notz;
  const uint32_t in_dst_change_day = 1710046800u + 5 * 3600;  // 2024-03-10 (23 hours long)
  EXPECT_EQ(ZUVbegUnixDate(in_dst_change_day), 1710046800u);
  EXPECT_EQ(ZUVendUnixDate(in_dst_change_day), 1710129599u);
  EXPECT_EQ(ZUVgetUnixTime(1710046800u + 3600), 3600u);
  EXPECT_EQ(ZUVbegUnixDate(3'000'000'000u) % 60, 0u);
  uint32_t a = 100, b = 200, c = 631170010u;
  EXPECT_EQ(diff_dt(&a, &b), 0);  // both before 1990
  EXPECT_EQ(diff_dt(&c, &a), 10);
  EXPECT_EQ(diff_dt(&a, nullptr), 0);
  uint32_t y2040 = 2'240'000'000u, y2039 = 2'200'000'000u;  // both past 2038
  EXPECT_EQ(diff_dt(&y2040, &y2039), 40'000'000);
  EXPECT_EQ(diff_dt(&y2039, &y2040), -40'000'000);
  struct {
    uint32_t t;
    int x;
  } rec{c, 0};
  EXPECT_EQ(compare_dt(&rec, c), 1);
  EXPECT_EQ(compare_dt(&rec, c + 1), 0);
  EXPECT_EQ(compare_dt(nullptr, c), 0);
}

TEST(Dates, LeapYears) {
  for (int y : {1996, 2000, 2024, 2400}) EXPECT_EQ(LeapYear(uint16_t(y)), 1) << y;
  for (int y : {1900, 2100, 2023, 1990}) EXPECT_EQ(LeapYear(uint16_t(y)), 0) << y;
}
