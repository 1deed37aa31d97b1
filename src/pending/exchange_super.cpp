// Stand-ins of the circuit exchange for the start-up and the console: no
// exchange configuration or call records to load yet (reported as loaded),
// the line notices need no memory yet, a computer line's second body is the
// idle one, and the exchange windows do not exist yet.
#include "exchange/exchange.h"
#include "kernel/kernel.h"
#include "super/fon.h"

__attribute__((weak)) int at_st() { return 0; }
__attribute__((weak)) int ts_kks_st() { return 0; }
__attribute__((weak)) int init_DNS_TEXT() { return 1; }
__attribute__((weak)) void ibm_op1() { f_null(); }
__attribute__((weak)) void ckk_par() { fon_no_window(); }
__attribute__((weak)) void ckk_pereg() { fon_no_window(); }
__attribute__((weak)) void kks_inf() { fon_no_window(); }
