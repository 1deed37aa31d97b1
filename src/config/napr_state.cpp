// The state of a direction by the dispatcher's command (go_state_np) and
// its replay on the reserve (rsv_mfy_sts_napr): directions.h.
//
// go_state_np sets the direction's state, tells every line of the
// direction its new state (the state command, code 4), writes the protocol
// line and, on a main working with a reserve, has the standby room journal
// the change (CONFHOOK: code 64, the direction and the state in the record
// itself). The replay sets the
// state alone. Nothing here fails: a null record does nothing.
#include <cstdio>

#include "config/directions.h"
#include "kernel/ring.h"
#include "lines/rsl.h"
#include "platform/cp866.h"
#include "protlog/protlog.h"
#include "run/run.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/names.h"

void go_state_np(STB_ROUTE* np, t_stln state) {
  if (!np) return;
  np->status = state;
  char t[80];
  std::snprintf(t, sizeof t, "Напр %03d %.4s Команда диспетчера"_866, np->num, yk_stat(state));
  write_prot(t, -1);
  int l = np->line1;
  for (int k = 0; TABLIN && l >= 0 && l < QLINES_TOTAL && k < np->kline; ++k, l = TABLIN[l].next_ln_pr) {
    send_yk(l, 4, int16_t(state), 1);
    if (state == S_BD && TABLIN[l].type_line != tln_MAG && TABLIN[l].bod != 0) put_rs_s(l, 213);
  }
  if (!isRESERV && isUnderLAN && CONFHOOK.dir_state_for_reserve)
    CONFHOOK.dir_state_for_reserve(np->num, state);
}

int rsv_mfy_sts_napr(STB_ROUTE* np, t_stln state) {
  if (!np) return 0;
  np->status = state;
  return 1;
}
