// Stand-in of the subscriber-telegraph trunk (exchange/exchange.h) until
// src/exchange/subtel.cpp is built: the trunk's body is idle.
#include "exchange/exchange.h"
#include "kernel/kernel.h"

// Process body of a subscriber-telegraph trunk: the idle body.
void at_zuv() { f_null(); }
