// Stand-ins of the circuit exchange (exchange/exchange.h) until its room is
// built: the exchange is absent, no call is in progress, no file is open.
#include "exchange/exchange.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "super/fon.h"

// Process bodies of trunks, exchange lines and delivery lines: the idle body.
void at_zuv() { f_null(); }
void dial_ckk() { f_null(); }
void proc_ckk() { f_null(); }
// Start-up loaders: nothing to load, success (0, 0, 1).
int at_st() { return 0; }
int ts_kks_st() { return 0; }
int init_DNS_TEXT() { return 1; }
// A computer line's second body: the idle body.
void ibm_op1() { f_null(); }
// Console windows 24, 25 and 30: the key opens nothing.
void ckk_par() { fon_no_window(); }
void ckk_pereg() { fon_no_window(); }
void kks_inf() { fon_no_window(); }
// The exchange is absent (0): the panel shows dashes.
int exchange_present() { return 0; }
// No conversation in progress.
int16_t N_PEREG = 0;
// No call-record or statistics file open (-1).
int16_t F_KK_STAT = -1;
int16_t F_KK_STS = -1;
// No call in progress.
S_ATT_CKK* AT_CKK = nullptr;
// No exchange configuration: no automatic tries, no local centre codes.
int16_t Q_AUTO_RETRY = 0;
int16_t AT_ROUTE_LOC[30] = {};
// The notice of a number not repeated is not queued.
void f0_ccA(const t_pascom*, int, int) {}

namespace {
void stand_in_reset() {
  N_PEREG = 0;
  F_KK_STAT = F_KK_STS = -1;
  AT_CKK = nullptr;
  Q_AUTO_RETRY = 0;
  for (int16_t& r : AT_ROUTE_LOC) r = 0;
}
}  // namespace
RESET_ON(RESET_ROOMS, stand_in_reset);
