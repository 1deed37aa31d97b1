// Stand-in of the exchange line process (exchange/exchange.h) until
// src/exchange/line.cpp is built.
#include "exchange/exchange.h"
#include "kernel/kernel.h"

// Process body of exchange subscriber lines and trunks: the idle body.
void dial_ckk() { f_null(); }
