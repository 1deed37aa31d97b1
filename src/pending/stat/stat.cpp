// Stand-ins of the statistics (stat/stat.h) until its room is built: there
// is no daily statistics file, so nothing is laid out or written.
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "pending/trace.h"
#include "stat/stat.h"

// Writes nothing (0).
int control_stat_line(int line) {
  pending_seen({"control_stat_line", line});
  return 0;
}
// Closes no statistics.
void stat_signal() {}
// The centre's day counters, all 0.
t_stat_zuv STAT_ZUV = {};
// Nothing to lay out (0).
int ts_stat_st() { return 0; }
// control_stat_line of the running line.
int control_stat_ln() { return control_stat_line(P_LINE); }
// Writes nothing (0).
int control_stat_zuv() { return 0; }
// Writes nothing (0).
int control_stat_np(int) { return 0; }

namespace {
void stand_in_reset() { STAT_ZUV = t_stat_zuv{}; }
}  // namespace
RESET_ON(RESET_ROOMS, stand_in_reset);
