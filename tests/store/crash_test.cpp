// The store through stops nobody planned: a power loss cut at every write
// and every sync of a workload, and the real program killed at random
// moments round after round (tests/support/crash.h). bench/store_crash runs
// the same drivers longer.
#include <gtest/gtest.h>

#include "support/crash.h"

TEST(Crash, APowerLossAtAnyWriteKeepsEveryPromise) {
  const zuvtest::CrashReport r = zuvtest::power_cut_sweep(400, 20261221);
  EXPECT_EQ(r.failures, "");
  EXPECT_GT(r.restarts, 300);
  RecordProperty("positions", int(r.positions));
  RecordProperty("restarts", int(r.restarts));
  std::printf("power cuts: %ld positions, %ld states started, %ld telegrams checked\n", r.positions, r.restarts,
              r.telegrams);
}

TEST(Crash, TheProgramKilledAtRandomMomentsKeepsEveryPromise) {
  const zuvtest::CrashReport r = zuvtest::kill_rounds(12, 20261222);
  EXPECT_EQ(r.failures, "");
  EXPECT_EQ(r.positions, 12);
  EXPECT_GT(r.telegrams, 20);
  std::printf("kills: %ld rounds survived, %ld telegrams checked\n", r.positions, r.telegrams);
}
