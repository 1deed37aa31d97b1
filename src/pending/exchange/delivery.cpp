// Stand-in of the exchange delivery line (exchange/exchange.h) until
// src/exchange/delivery.cpp is built.
#include "exchange/exchange.h"
#include "kernel/kernel.h"

// Process body of an exchange delivery line: the idle body.
void proc_ckk() { f_null(); }
