// Stand-in of the day reports (stat/report.h) until they are built: no
// report of the closed day is produced.
#include "stat/report.h"

void stat_ZUV(const char*) {}
