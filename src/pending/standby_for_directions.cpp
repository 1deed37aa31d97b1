// Stand-in of the reserve journal for the directions: nothing is journaled
// until the journal exists, and the result says so.
#include "config/needs_standby.h"

__attribute__((weak)) int SaveConfigForRsv(int) { return 0; }
