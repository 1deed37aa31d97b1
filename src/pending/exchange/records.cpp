// Stand-ins of the exchange call records (exchange/exchange.h) until
// src/exchange/records.cpp is built: no call is in progress, no file is
// open.
#include "exchange/exchange.h"
#include "kernel/reset.h"
#include "stat/stat.h"

// Start-up loader of today's call-record file: nothing to load, success (0).
int ts_kks_st() { return 0; }
// The exchange is absent (0): the panel shows dashes.
int exchange_present() { return 0; }
// No conversation in progress.
int16_t N_PEREG = 0;
// No call-record or statistics file open (-1).
int16_t F_KK_STS = -1;
// No call in progress.
S_ATT_CKK* AT_CKK = nullptr;

namespace {
void stand_in_reset() {
  N_PEREG = 0;
  F_KK_STS = -1;
  AT_CKK = nullptr;
}
}  // namespace
RESET_ON(RESET_ROOMS, stand_in_reset);

// No call records: nothing to close, create or restart at the change of day.
void end_tek_talk() {}
int gener_kks_f(const char*) { return 1; }
void beg_tek_talk() {}
// The statistics' change of day calls them.
TALK_HOOK(end, end_tek_talk);
TALK_HOOK(gener, gener_kks_f);
TALK_HOOK(begin, beg_tek_talk);
