// Stand-in of the external-PC link's second body (exchange/exchange.h)
// until src/exchange/pclink.cpp is built.
#include "exchange/exchange.h"
#include "kernel/kernel.h"

// A computer line's second body: the idle body.
void ibm_op1() { f_null(); }
