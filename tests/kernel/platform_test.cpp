// The platform pieces under the kernel: the pump on the simulated clock,
// descriptors, one-shot calls, output calls, the wall clock's offset and the
// fibers' guard page.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "kernel/reset.h"
#include "platform/clock.h"
#include "platform/fiber.h"
#include "platform/pump.h"

namespace {

class Pump : public ::testing::Test {
 protected:
  void SetUp() override {
    zuv_reset();
    plat::use_sim_clock(plat::WallTime{2030, 12, 31, 23, 59, 59, 0});
  }
  void TearDown() override { zuv_reset(); }
};

}  // namespace

TEST_F(Pump, SimulatedDayPassesWithoutSleeping) {
  int ticks = 0;
  plat::on_tick([&] { ++ticks; });
  std::vector<int> order;
  uint64_t t0 = plat::mono_ms();
  plat::call_at(t0 + 120, [&] { order.push_back(2); });
  plat::call_at(t0 + 100, [&] { order.push_back(1); });
  uint64_t gone = plat::call_at(t0 + 110, [&] { order.push_back(9); });
  plat::cancel_call(gone);
  // A call that re-arms itself for "now" runs once per poll, not for ever.
  int rearms = 0;
  std::function<void()> again = [&] {
    if (++rearms < 5) plat::call_at(plat::mono_ms(), again);
  };
  plat::call_at(t0, again);
  EXPECT_GE(plat::pump_poll(), 1);
  EXPECT_EQ(rearms, 1);
  while (plat::mono_ms() - t0 < 86'400'000ull) plat::pump_wait();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(rearms, 5);
  EXPECT_NEAR(ticks, int(86'400'000ull / plat::TICK_MS), 1);
  // A day later the wall has passed the year's end.
  plat::WallTime w = plat::wall_now();
  EXPECT_EQ(w.year, 2031);
  EXPECT_EQ(w.month, 1);
  EXPECT_EQ(w.day, 1);
  EXPECT_EQ(w.hour, 23);
}

// Output calls wait for the end of the turn and then run in the order they
// were made; one made by an output call waits for the next turn, which the
// wait ends at once, without sleeping over it.
TEST_F(Pump, OutputCallsLeaveTogetherAtTheEndOfTheTurn) {
  std::string out;
  plat::call_output([&] { out += 'a'; });
  const uint64_t gone = plat::call_output([&] { out += 'x'; });
  plat::call_output([&] {
    out += 'b';
    plat::call_output([&] { out += 'd'; });
  });
  plat::cancel_output(gone);
  plat::call_at(plat::mono_ms(), [&] { plat::call_output([&] { out += 'c'; }); });
  plat::pump_poll(false);  // the kernel's poll while events still run
  EXPECT_EQ(out, "");
  EXPECT_TRUE(plat::output_waiting());
  plat::pump_poll();
  EXPECT_EQ(out, "abc");
  const uint64_t t0 = plat::mono_ms();
  plat::pump_wait();
  EXPECT_EQ(out, "abcd");
  EXPECT_EQ(plat::mono_ms(), t0) << "the output left without waiting for the tick";
  EXPECT_FALSE(plat::output_waiting());
}

TEST_F(Pump, DescriptorHandlersRunAndCanUnwatchThemselves) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  std::string got;
  ASSERT_TRUE(plat::watch_fd(sv[0], 0x001 /* EPOLLIN */, [&](uint32_t) {
    char b[8];
    ssize_t n = read(sv[0], b, sizeof b);
    if (n > 0) got.append(b, size_t(n));
    if (got.size() >= 4) plat::unwatch_fd(sv[0]);
  }));
  ASSERT_EQ(write(sv[1], "ab", 2), 2);
  plat::pump_wait();
  EXPECT_EQ(got, "ab");
  ASSERT_EQ(write(sv[1], "cd", 2), 2);
  plat::pump_poll();
  EXPECT_EQ(got, "abcd");
  ASSERT_EQ(write(sv[1], "ef", 2), 2);
  plat::pump_poll();
  EXPECT_EQ(got, "abcd");  // unwatched: nothing more
  close(sv[0]);
  close(sv[1]);
}

TEST(Clock, OperatorOffsetLeavesTheHostClockAlone) {
  plat::use_real_clock();
  plat::WallTime host = plat::wall_now();
  plat::WallTime w = host;
  w.year += 1;
  plat::wall_set(w);
  int64_t off = plat::wall_offset();
  EXPECT_NEAR(double(off), 365.0 * 86400, 2.0 * 86400);
  EXPECT_EQ(plat::wall_now().year, host.year + 1);
  plat::wall_set_offset(0);
  EXPECT_EQ(plat::wall_now().year, host.year);
}

// The fast clock: every program of the host that reads it with one rate and
// origin reads one time, which runs rate times the host's; the pump's waits
// shrink with it.
TEST(Clock, FastClockRunsAheadOfTheHostFromItsOrigin) {
  plat::use_real_clock();
  const int64_t host_s = plat::wall_to_secs(plat::wall_now());
  const uint64_t host_mono = plat::mono_ms();
  const int64_t origin = int64_t(time(nullptr)) - 3600;  // an hour ago
  plat::use_fast_clock(10, origin);
  EXPECT_EQ(plat::clock_rate(), 10);
  // Ten hours passed on it since the origin: nine ahead of the host. The
  // origin is whole seconds, so the part of a second since then, run ten
  // times faster, may add up to ten.
  EXPECT_NEAR(double(plat::wall_to_secs(plat::wall_now()) - host_s), 9.0 * 3600, 12.0);
  EXPECT_NEAR(double(plat::mono_ms()) / 10.0, double(host_mono), 1000.0);
  // A second program starting now reads the same (a restart as well).
  const int64_t first = plat::wall_to_secs(plat::wall_now());
  plat::use_fast_clock(10, origin);
  EXPECT_NEAR(double(plat::wall_to_secs(plat::wall_now()) - first), 0.0, 2.0);

  zuv_reset();
  plat::use_fast_clock(100, int64_t(time(nullptr)));
  bool ran = false;
  const uint64_t due = plat::mono_ms() + 3000;
  plat::call_at(due, [&] { ran = true; });
  const time_t t0 = time(nullptr);
  while (!ran) plat::pump_wait();
  EXPECT_GE(plat::mono_ms(), due);
  EXPECT_LE(time(nullptr) - t0, 2) << "three seconds of the fast clock are 30 ms of the host's";
  zuv_reset();
  plat::use_real_clock();
  EXPECT_EQ(plat::clock_rate(), 1);
}

TEST(Fiber, SwitchesAndUnwinds) {
  std::vector<int> trace;
  struct Guard {
    std::vector<int>* t;
    ~Guard() { t->push_back(99); }
  };
  ASSERT_TRUE(plat::fiber_create(0, [&] {
    Guard g{&trace};
    for (int i = 0;; ++i) {
      trace.push_back(i);
      plat::fiber_switch_main();
    }
  }, "zero"));
  plat::fiber_switch(0);
  plat::fiber_switch(0);
  EXPECT_EQ(plat::fiber_current(), -1);
  plat::fiber_destroy_all();
  EXPECT_EQ(trace, (std::vector<int>{0, 1, 99}));
  EXPECT_FALSE(plat::fiber_exists(0));
}

namespace {
int deep(int n) {
  volatile char pad[1024];
  pad[0] = char(n);
  return n > 0 ? deep(n - 1) + pad[0] : 0;
}
}  // namespace

TEST(FiberDeathTest, OverflowNamesTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        plat::fiber_create(3, [] { deep(1000); }, "slot 3");
        plat::fiber_switch(3);
      },
      ::testing::ExitedWithCode(70), "stack overflow in process slot 3");
}

// A pump handler must not wait: a switch of fibers inside one stops the
// program with a report.
TEST(FiberDeathTest, APumpHandlerThatSwitchesStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        plat::fiber_create(4, [] {
          for (;;) plat::fiber_switch_main();
        }, "slot 4");
        plat::call_at(plat::mono_ms(), [] { plat::fiber_switch(4); });
        plat::pump_poll();
      },
      "a switch of processes inside a call of the pump");
}
