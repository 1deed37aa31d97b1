// Stand-ins of the current-calls and call-record windows
// (exchange/exchange.h) until src/exchange/kkwin.cpp is built.
#include "console/syswin.h"
#include "exchange/exchange.h"

// Console windows 25 and 30: the key opens nothing.
void ckk_pereg() { fon_no_window(); }
void kks_inf() { fon_no_window(); }
