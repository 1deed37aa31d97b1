// Stand-ins of the subscriber-telegraph trunk (exchange/exchange.h) until
// src/exchange/subtel.cpp is built: the trunk's body is idle; its
// answer-back readers read as the room will.
#include <cstdlib>
#include <cstring>

#include "exchange/exchange.h"
#include "kernel/kernel.h"
#include "tables/types.h"
#include "telegram/servtlg.h"

// Process body of a subscriber-telegraph trunk: the idle body.
void at_zuv() { f_null(); }
// The answer-back readers, as the room will read them: a national one
// carries CR, LF, the figures shift, "0" and "1" (telegraph network) or "2"
// (subscriber network) and the six-digit number at 6..11, the Latin shift
// at 19; a telex one its first run of six digits within 20 characters.
int test_auto_USSR(const char* ao, int16_t* net, int32_t* num) {
  if (!ao || !net || !num) return 0;
  if (std::strlen(ao) >= 20 && ao[0] == '\r' && ao[1] == '\n' && uint8_t(ao[2]) == 0xF8 &&
      uint8_t(ao[19]) == 0xF9 && ao[3] == '0' && (ao[4] == '1' || ao[4] == '2')) {
    char d[7] = {};
    std::memcpy(d, ao + 6, 6);
    *net = ao[4] == '1' ? net_KC : net_AT;
    *num = int32_t(std::atol(d));
    return 1;
  }
  *net = net_NO;
  *num = 0;
  return 0;
}
int test_auto_TELEX(const char* ao, int32_t* num) {
  if (!ao || !num) return 0;
  int i = 0;
  while (i < 20 && ao[i] && !(ao[i] >= '0' && ao[i] <= '9')) ++i;
  int n = 0;
  while (i + n < 20 && ao[i + n] >= '0' && ao[i + n] <= '9') ++n;
  if (n < 6) return 0;
  int32_t v = 0;
  for (int k = 0; k < 6; ++k) v = v * 10 + (ao[i + k] - '0');
  *num = v;
  return 1;
}
// The library reads a payer's number from the answer-back with them.
EXCH_HOOK(auto_ussr, test_auto_USSR);
EXCH_HOOK(auto_telex, test_auto_TELEX);
