// Service signals of the exchange: their texts, the failure signal sent to
// a caller, and the recognition of a signal in what a called party sent
// (read by the call records on the characters kept at the end of a call).
#include "exchange/signals.h"

#include <cstdio>
#include <cstring>

#include "kernel/kernel.h"
#include "platform/cp866.h"
#include "tables/desln.h"
#include "tables/directions.h"

namespace {
constexpr char LAT = char(0xF9), FIG = char(0xF8);
}  // namespace

const char* const T_SYS_SIG[N_SYS_SIG] = {
    "ABS", "DER", "  \xF9" "DF\r\n", "\r\n\xF9GA \xF8", "INF", "NA", "NC", "NCH", "NP", "OCC", "SYS",
    "Отб. вх"_866, "Отб. исх"_866,
};

namespace {

bool extra_info() {
  return TABLIN && P_LINE < QLINES_TOTAL && TABLIN[P_LINE].sign_dop_inf;
}

// CR LF, the Latin shift, the signal's letters and, on a line that asks
// for it, the route; the length written.
size_t head(t_sys_sig sig, char* text) {
  const char* t = T_SYS_SIG[sig];
  size_t n = 0;
  text[n++] = '\r';
  text[n++] = '\n';
  text[n++] = LAT;
  text[n++] = t[0];
  text[n++] = t[1];
  text[n++] = t[2] ? t[2] : LAT;
  if (extra_info()) {
    text[n++] = ' ';
    text[n++] = FIG;
    n += size_t(std::snprintf(text + n, 4, "%03d", int(AT_ROUTE_LOC[0]) % 1000));
    text[n++] = FIG;
  }
  text[n] = 0;
  return n;
}

}  // namespace

void form_sys_sign_err(t_sys_sig sig, char* text) {
  if (!text) return;
  text[0] = 0;
  if (sig < 0 || sig >= N_SYS_SIG) return;
  size_t n = head(sig, text);
  text[n++] = '\r';
  text[n++] = '\n';
  text[n] = 0;
}

void form_sys_sxm_sign_err(t_sys_sig sig, const char* nmb, char* text) {
  if (!text) return;
  text[0] = 0;
  if (sig < 0 || sig >= N_SYS_SIG) return;
  size_t n = head(sig, text);
  text[n++] = ' ';
  for (int k = 0; k < 6 && nmb && nmb[k]; ++k) text[n++] = nmb[k];
  text[n] = 0;
}

const char* find_sig(t_sys_sig* sig, const char* text) {
  if (!text) return nullptr;
  for (int i = 0; i < N_SYS_SIG; ++i) {
    const char* at = std::strstr(text, T_SYS_SIG[i]);
    if (!at) continue;
    const bool line_start = at == text || (at[-1] == LAT && (at - 1 == text || at[-2] == '\n'));
    if (!line_start) return nullptr;
    int best = i;
    for (int j = 0; j < N_SYS_SIG; ++j) {
      const size_t len = std::strlen(T_SYS_SIG[j]);
      if (len > std::strlen(T_SYS_SIG[best]) && std::strncmp(at, T_SYS_SIG[j], len) == 0) best = j;
    }
    if (sig) *sig = t_sys_sig(best);
    return at;
  }
  return nullptr;
}
