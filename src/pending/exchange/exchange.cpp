// Stand-ins of the circuit exchange (exchange/exchange.h) until its room is
// built: no exchange line runs, no window 24, no notices of delivery.
#include <cstdlib>
#include <cstring>

#include "console/syswin.h"
#include "exchange/exchange.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "stat/stat.h"
#include "tables/types.h"
#include "telegram/servtlg.h"

// Process bodies of trunks, exchange lines and delivery lines: the idle body.
void at_zuv() { f_null(); }
void dial_ckk() { f_null(); }
void proc_ckk() { f_null(); }
// Start-up loaders: nothing to load, success (0).
int at_st() { return 0; }
// A computer line's second body: the idle body.
void ibm_op1() { f_null(); }
// Console window 24: the key opens nothing.
void ckk_par() { fon_no_window(); }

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
// No notices of delivery are sent.
void form_mess_YB_AT(const t_pascom*, const char*) {}
void at_message_YB(const char*, t_pascom*) {}

