// Stand-in of the exchange settings window (exchange/exchange.h) until
// src/exchange/parwin.cpp is built.
#include "console/syswin.h"
#include "exchange/exchange.h"

// Console window 24: the key opens nothing.
void ckk_par() { fon_no_window(); }
