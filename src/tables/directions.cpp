// Look-ups in the directions and the exchange's routing data (see
// directions.h). They read TB_NAPR and the line table and keep no state but
// the exchange's two settings; a missing table finds nothing.
#include "tables/directions.h"

#include "kernel/reset.h"
#include "tables/desln.h"
#include "tables/params.h"

int16_t Q_AUTO_RETRY = 0;
int16_t AT_ROUTE_LOC[30] = {};

bool in_list16(const int16_t* ind, const t_net* net, int32_t v, t_net want) {
  if (!ind || !net) return false;
  for (int i = 0; ind[i]; ++i)
    if (ind[i] == v && net[i] == want) return true;
  return false;
}

bool in_list32(const int32_t* ind, const t_net* net, int32_t v, t_net want) {
  if (!ind || !net) return false;
  for (int i = 0; ind[i]; ++i)
    if (ind[i] == v && net[i] == want) return true;
  return false;
}

int test_6index(int32_t ind, int16_t net) {
  if (ind <= 0 || !TB_NAPR) return 0;
  for (int n = 1; n < MAX_QNAPR; ++n)
    if (const STB_ROUTE* np = TB_NAPR[n]; np && in_list32(np->sp_ind6, np->inet6, ind, t_net(net)))
      return n;
  for (int n = 1; n < MAX_QNAPR; ++n) {
    const STB_ROUTE* np = TB_NAPR[n];
    if (!np || (net == net_KC && np->hard == h_ckk_zuv)) continue;
    if (in_list16(np->sp_ind, np->inet, ind / 1000, t_net(net))) return n;
  }
  return 0;
}

int SectToLine(const STB_ROUTE* stb, int sect) {
  if (!stb || stb->kline <= 0 || stb->line1 < 0 || stb->line1 >= QLINES) return -1;
  int l = stb->line1;
  for (int k = 0; k < stb->kline && l >= 0 && l < QLINES; ++k, l = TABLIN[l].next_ln_pr)
    if (TABLIN[l].num_sect == sect) return l;
  return -1;
}

namespace {
void exchange_data_reset() {
  Q_AUTO_RETRY = 0;
  for (int16_t& r : AT_ROUTE_LOC) r = 0;
}
}  // namespace
RESET_ON(RESET_CONFIG, exchange_data_reset);
