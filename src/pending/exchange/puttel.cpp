// Stand-in of the delivery of telegrams to exchange subscribers
// (exchange/line.h) until src/exchange/puttel.cpp is built: nothing is
// delivered.
#include "exchange/line.h"

void ckk_put_tel() {}
