// The board commands after the start-up: the console process waits for each
// reply byte in the kernel, with its timer as the deadline, and keeps the
// first key typed meanwhile.
#include <gtest/gtest.h>

#include <functional>

#include "board_centre.h"
#include "kernel/timers.h"
#include "support/kernel.h"

namespace emu = plat::emu;

namespace {

std::function<void()> g_script;

void idle_line() {
  for (;;) get_rs_p();
}

void console_script() {
  g_script();
  proc_exit_to_main();
}

}  // namespace

class KernelWait : public BoardCentre {
 protected:
  // Slots: the 13 lines, the clock (13) and the console (14) running `s`.
  void run(std::function<void()> s) {
    zuvtest::boot_kernel(15, idle_line, console_script);
    START_ZUV = 0;
    g_script = std::move(s);
    proc_go();
  }
};

TEST_F(KernelWait, ConsoleWaitsForRepliesInTheKernel) {
  start();
  int ok = -1, lost = -1, who = -1;
  uint64_t waited = 0;
  run([&] {
    ok = set_segment(0, 0x1060);
    who = get_who_vob(1);
    emu::faults(br).no_reply = 1;
    plat::key_inject(30, 'a');  // typed while the reply is awaited
    uint64_t t0 = plat::mono_ms();
    lost = set_segment(1, 0x1060);
    waited = plat::mono_ms() - t0;
  });
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(who, '0');
  EXPECT_EQ(lost, 0);
  EXPECT_GE(waited, 1900u);  // the 2-second timer of the process
  EXPECT_LT(waited, 3200u);
  EXPECT_EQ(PR_KLAV, TRUE);
  EXPECT_EQ(KLAV.s, 'a');
}
