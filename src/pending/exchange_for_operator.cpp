// Stand-ins of the circuit exchange for the information screen and window:
// the exchange is absent, no call is in progress, no file is open.
#include "operator/needs_exchange.h"

__attribute__((weak)) int exchange_present() { return 0; }
__attribute__((weak)) int16_t N_PEREG = 0;
__attribute__((weak)) int16_t F_KK_STAT = -1;
__attribute__((weak)) int16_t F_KK_STS = -1;
__attribute__((weak)) S_ATT_CKK* AT_CKK = nullptr;
