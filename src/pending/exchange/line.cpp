// Stand-in of the exchange line process (exchange/records.h) until
// src/exchange/line.cpp is built: no line has a local block, so a call
// restarted at the change of day sets no base of its duration.
#include "exchange/records.h"

void loc_sec_set(int, int32_t) {}
