// Stand-in of the conversation (exchange/line.h) until
// src/exchange/talk.cpp is built: it is never reached while nothing is
// connected; should it be, the caller counts as having cleared.
#include "exchange/line.h"

t_sys_sig dial_abat() { return s_BRK_INP; }
