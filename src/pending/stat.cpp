// Weak stand-ins of the statistics room: no statistics file exists yet, so
// nothing is written (reported as not written).
#include "stat/stat.h"

__attribute__((weak)) int control_stat_line(int) { return 0; }
__attribute__((weak)) void stat_signal() {}
