// A small kernel for the tests: a few slots on the simulated clock, the
// console slot running a test script, line slots running small bodies.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "platform/clock.h"
#include "platform/pump.h"
#include "support/kernel.h"

namespace kt {

struct Seen {
  int proc;
  SIORS ev;
};

inline std::vector<Seen>& seen() {
  static std::vector<Seen> s;
  return s;
}
inline std::function<void()>& script() {
  static std::function<void()> s;
  return s;
}

// Records every event it is resumed with (the first one included).
inline void recorder() {
  for (;;) {
    seen().push_back({P_LINE, ACT_PROC});
    get_rs_p();
  }
}

// The console slot: runs the test's script, then leaves the kernel.
inline void console_body() {
  script()();
  proc_exit_to_main();
}

inline int post(int line, uint8_t code, uint8_t kind = EV_CMD, uint16_t inf0 = 0) {
  return write_inp_rs(make_siors(kind, uint16_t(line), code, 0, inf0));
}

// Waits until the running process gets an event satisfying pred; returns it.
template <class P>
SIORS wait_for(P pred, int limit = 100000) {
  for (int i = 0; i < limit; ++i) {
    get_rs_p();
    if (pred(ACT_PROC)) return ACT_PROC;
  }
  ADD_FAILURE() << "event never came";
  return SIORS{};
}

class Kernel : public ::testing::Test {
 protected:
  void SetUp() override {
    zuv_reset();
    plat::use_sim_clock(plat::WallTime{2024, 3, 1, 12, 0, 0, 0});
    seen().clear();
    script() = [] {};
  }
  void TearDown() override { zuv_reset(); }
  // n slots: lines 0..n-3, the clock n-2, the console n-1 (the script).
  void boot(int n, proc_body lines = recorder) {
    RSL_START(n);  // every slot a line without a board channel
    zuvtest::boot_kernel(n, lines, console_body);
  }
  void run(std::function<void()> s) {
    script() = std::move(s);
    proc_go();
  }
  std::vector<int> codes_of(int proc) {
    std::vector<int> r;
    for (auto& s : seen())
      if (s.proc == proc && s.ev.sourc == EV_CMD) r.push_back(s.ev.s);
    return r;
  }
};

}  // namespace kt
