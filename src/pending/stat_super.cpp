// Stand-ins of the statistics for the start-up: there is no daily
// statistics file yet, so its start has nothing to lay out and nothing is
// written (reported as not written).
#include "kernel/kernel.h"
#include "stat/stat.h"

__attribute__((weak)) t_stat_zuv STAT_ZUV = {};
__attribute__((weak)) int ts_stat_st() { return 0; }
__attribute__((weak)) int control_stat_ln() { return control_stat_line(P_LINE); }
__attribute__((weak)) int control_stat_zuv() { return 0; }
