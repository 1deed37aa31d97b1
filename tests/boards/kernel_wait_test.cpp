// The board commands after the start-up: the console process waits for each
// reply byte in the kernel, with its timer as the deadline, and keeps the
// first key typed meanwhile.
#include <gtest/gtest.h>

#include <functional>

#include "board_centre.h"
#include "kernel/timers.h"

namespace emu = plat::emu;

class KernelWait : public BoardCentre {
 protected:
  void run(std::function<void()> s) { run_console(std::move(s)); }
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
