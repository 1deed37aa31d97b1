// Kernel timers, the program's clock and the tone sequences, on the tick.
#include <gtest/gtest.h>

#include "kernel/reset.h"
#include "kfix.h"
#include "lines/rsl.h"
#include "platform/sound.h"

namespace {

class Timers : public ::testing::Test {
 protected:
  void SetUp() override {
    zuv_reset();
    plat::use_sim_clock(plat::WallTime{2024, 2, 28, 23, 59, 0, 0});
    ASSERT_EQ(time_start(4, 2), 1);
    enableWriteToBufRead = TRUE;
  }
  void TearDown() override { zuv_reset(); }
  // Ticks until an event for `line` is in the ring (at most `limit`).
  int ticks_until_event(int limit = 2000) {
    for (int t = 1; t <= limit; ++t) {
      timerint();
      if (rs_q_bufer() > 0) return t;
    }
    return -1;
  }
};

}  // namespace

TEST_F(Timers, ExpireOnTheTicksWhateverThePhase) {
  struct Case {
    void (*start)(int, int16_t);
    int16_t n;
    int tick;
    uint8_t raw;
  };
  const Case cases[] = {
      {timer_start_n, 1, 18, '|'},    {timer_start_n, 2, 36, '|'},   {timer_start_n, 6, 109, '|'},
      {timer_start_n, 0, 1, '|'},     {timer_start_n, -3, 1, '|'},   {timer_start_n_55, 1, 1, '|'},
      {timer_start_n_55, 5, 5, '|'},  {timer_start_n_55, 40, 40, '|'}, {timer_start_l, 1, 181, 'z'},
      {timer_start_l, 0, 1, 'z'},
  };
  TIMER_PROC_SEC = -1;  // no clock events in the ring
  for (const Case& c : cases) {
    for (int phase = 0; phase < 18; ++phase) {
      rs_read_null();
      c.start(1, c.n);
      EXPECT_EQ(ticks_until_event(), c.tick) << "n " << c.n << " phase " << phase;
      SIORS e;
      ASSERT_EQ(rs_read(&e), 1);
      EXPECT_EQ(e.sourc, EV_TIMER);
      EXPECT_EQ(e.line, 1);
      EXPECT_EQ(e.s, c.raw);
      EXPECT_EQ(rs_read(&e), 0);  // exactly one expiry
      EXPECT_EQ(is_timer_on(1) + is_timer_l_on(1), 0);
      // Move the 990-ms period on by one tick for the next phase.
      DISABLE_TIME = 1;
      timerint();
      DISABLE_TIME = 0;
    }
  }
}

TEST_F(Timers, RestartReplacesThePeriodAndStopsCancel) {
  DISABLE_TIME = 1;  // keep the clock's own events out of the ring
  timer_start_n(1, 1);
  for (int t = 0; t < 10; ++t) timerint();
  timer_start_n(1, 2);  // the old period gives no expiry
  EXPECT_EQ(ticks_until_event(), 36);
  rs_read_null();
  timer_start_l(1, 1);
  timer_start_n(1, 1);
  timer_end_l(1);
  EXPECT_EQ(timer_end_n(1), 0);
  EXPECT_EQ(ticks_until_event(400), -1);
  // Process numbers outside the tables do nothing.
  for (int bad : {-1, 4, 5000}) {
    timer_start_n(bad, 1);
    timer_start_l(bad, 1);
    timer_end_n(bad);
    EXPECT_EQ(is_timer_on(bad), 0);
    EXPECT_EQ(is_timer_l_on(bad), 0);
  }
  EXPECT_EQ(ticks_until_event(400), -1);
}

TEST_F(Timers, DayChangeWithLeapYearsAndYearEnd) {
  struct Case {
    int y, m, d;
    int ny, nm, nd;
  };
  const Case cases[] = {
      {2024, 2, 28, 2024, 2, 29}, {2024, 2, 29, 2024, 3, 1},  {2023, 2, 28, 2023, 3, 1},
      {2000, 2, 28, 2000, 2, 29}, {1900, 2, 28, 1900, 3, 1},  {2100, 2, 28, 2100, 3, 1},
      {2023, 12, 31, 2024, 1, 1}, {2023, 4, 30, 2023, 5, 1},  {2023, 1, 31, 2023, 2, 1},
      {2023, 6, 14, 2023, 6, 15},
  };
  for (const Case& c : cases) {
    rs_read_null();
    TEK_DAT = ZDATE{int16_t(c.y), int8_t(c.d), int8_t(c.m)};
    TEK_TIME = ZTIME{59, 23, 0, 59};
    COUNT_TIME = 0;
    for (int t = 0; t < 19; ++t) timerint();  // one second
    EXPECT_EQ(TEK_DAT.da_year, c.ny) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(TEK_DAT.da_mon, c.nm) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(TEK_DAT.da_day, c.nd) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(TEK_TIME.ti_hour + TEK_TIME.ti_min + TEK_TIME.ti_sec, 0);
    // The clock process got the second and the day change.
    int day = 0, sec = 0;
    SIORS e;
    while (rs_read(&e)) {
      EXPECT_EQ(e.line, 2);
      day += e.s == 'z';
      sec += e.s == '}';
    }
    EXPECT_EQ(day, 1);
    EXPECT_EQ(sec, 1);
  }
}

TEST_F(Timers, DisabledClockStandsStillAndSendsNoSeconds) {
  ZTIME before = TEK_TIME;
  DISABLE_TIME = 1;
  for (int t = 0; t < 200; ++t) timerint();
  EXPECT_EQ(rs_q_bufer(), 0);
  EXPECT_EQ(TEK_TIME.ti_sec, before.ti_sec);
  EXPECT_EQ(TEK_TIME.ti_min, before.ti_min);
  DISABLE_TIME = 0;
  for (int t = 0; t < 55; ++t) timerint();  // 55 ticks: 3 seconds and a bit
  EXPECT_EQ(rs_q_bufer(), 3);
  EXPECT_EQ(WORK_SEC, 3);
}

TEST_F(Timers, ClockFollowsTheWallAtTimeStart) {
  EXPECT_EQ(TEK_DAT.da_year, 2024);
  EXPECT_EQ(TEK_DAT.da_mon, 2);
  EXPECT_EQ(TEK_DAT.da_day, 28);
  EXPECT_EQ(TEK_TIME.ti_hour, 23);
  EXPECT_EQ(TEK_TIME.ti_min, 59);
}

TEST_F(Timers, ToneSequencePlaysItsNotesAndRepeats) {
  DISABLE_TIME = 1;
  static const SSOUND seq[] = {{440, 2}, {880, 1}, {0, 0}};
  static const SSOUND other[] = {{100, 5}, {0, 0}};
  uint64_t bells = plat::sound_bells();
  sound_start(seq, 2);
  EXPECT_EQ(plat::sound_bells(), bells + 1);  // one bell for the whole sequence
  std::vector<unsigned> heard{plat::sound_frequency()};
  for (int t = 0; t < 8; ++t) {
    timerint();
    if (t == 0) sound_start(other, 1);  // ignored while one plays
    heard.push_back(plat::sound_frequency());
  }
  EXPECT_EQ(heard, (std::vector<unsigned>{440, 440, 880, 440, 440, 880, 0, 0, 0}));
  EXPECT_EQ(PR_SOUND, 0);
  EXPECT_EQ(plat::sound_bells(), bells + 1);
  sound_start(seq, 1);
  sound_start_sys(other, 1);  // the system tone always wins
  EXPECT_EQ(plat::sound_frequency(), 100u);
  // Replaced by a sequence without notes: the speaker falls silent.
  static const SSOUND none[] = {{0, 0}};
  sound_start_sys(none, 1);
  EXPECT_EQ(plat::sound_frequency(), 0u);
  EXPECT_EQ(PR_SOUND, 0);
}

// The whole way: a process on the simulated clock, woken by its own timer.
namespace {
uint64_t g_ticks = 0;
void timed() {
  uint64_t t0 = plat::pump_ticks();
  timer_start_n(P_LINE, 6);
  while (!(ACT_PROC.sourc == EV_TIMER && ACT_PROC.s == CODE_TIMER)) get_rs_p();
  g_ticks = plat::pump_ticks() - t0;
  for (;;) get_rs_p();
}
void starts_timed() {
  get_rs_p();  // the first event starts nothing
  for (;;) get_rs_p();
}
}  // namespace

TEST_F(Timers, ProcessSleepsOnTheSimulatedClockUntilItsTimer) {
  kernel_reset();
  ASSERT_EQ(proc_start_start(3), 1);
  ASSERT_EQ(YprStart(), 1);
  ASSERT_EQ(time_start(3, 1), 1);
  ASSERT_EQ(proc_start_st(0, timed, 0), 1);
  kt::script() = [] {
    write_inp_rs(make_siors(EV_CMD, 0, 1));  // wake line 0
    timer_start_n(PROC_FON, 10);
    kt::wait_for([](const SIORS& e) { return e.sourc == EV_TIMER && e.s == CODE_TIMER; });
  };
  ASSERT_EQ(proc_start_st(2, kt::console_body, 0), 1);
  enableWriteToBufRead = TRUE;
  uint64_t m0 = plat::mono_ms();
  proc_go();
  EXPECT_EQ(g_ticks, 109u);
  EXPECT_GE(plat::mono_ms() - m0, 181u * 55);  // ten simulated seconds went by
  (void)starts_timed;
}
