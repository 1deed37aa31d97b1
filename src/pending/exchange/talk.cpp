// Stand-in of the conversation (exchange/line.h) until
// src/exchange/talk.cpp is built: it is never reached while nothing is
// connected; should it be, the caller counts as having cleared.
#include "exchange/line.h"
#include "exchange/number.h"

t_sys_sig dial_abat() { return s_BRK_INP; }

// Whether a trunk's direction is one of the exchange's own routes: no
// (international numbers dialled on a trunk keep the direction's
// category rule).
logical isAT_ROUTE_LOC_LINE(int) { return FALSE; }
