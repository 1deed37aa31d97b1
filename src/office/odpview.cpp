// The debugging view of a duplex office line's private record (see si.h):
// its transmitter's flags and counts, the telegram or SI message in output
// and its reception's state, in system window 4 of the console, for the
// line test terminal.
//
// Runs in the console process and only reads the record; the line's
// process goes on meanwhile. A line that is not an office line with its
// record shows nothing.
#include <cstdio>

#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "office/odp.h"
#include "office/put.h"
#include "office/si.h"
#include "store/passport.h"
#include "tables/desln.h"

namespace {

char flag(logical v) { return v ? '1' : '0'; }

void rows(WN_ts* w, const t_loc_op& l) {
  char t[120];
  const int x = 2;
  std::snprintf(t, sizeof t, "TRANS=%c MESS=%c ISPUT  =%c stop_rs  =%c", flag(l.TRANS), flag(l.MESS),
                flag(l.ISPUT), flag(l.stop_rs));
  WN_outtext(w, t, x, 1);
  std::snprintf(t, sizeof t, "state_put=%d state_sign =%d pause_put=%d count_mess=%d", l.state_put, l.state_sign,
                l.pause_put, l.count_mess);
  WN_outtext(w, t, x, 2);
  std::snprintf(t, sizeof t, "t_put=%d tl  =%d fst_rpt=%d count_rpt=%d pereboj=%d", l.t_put, l.tl, int(l.fst_rpt),
                l.count_rpt, l.pereboj);
  WN_outtext(w, t, x, 3);
  if (l.TRANS && l.tr_pas) {
    int n = std::snprintf(t, sizeof t, "UNIC=%ld", long(l.tr_pas->unic));
    if (l.ISPUT && l.buf) std::snprintf(t + n, sizeof t - size_t(n), " %20.20s", reinterpret_cast<const char*>(l.buf));
  } else {
    // "CИ": its C is the Latin letter.
    int n = std::snprintf(t, sizeof t, "  C\x88=%d", l.MESS && l.beg_m ? int(l.beg_m->num) : 0);
    if (l.ISPUT && l.beg_m && l.beg_m->mess) std::snprintf(t + n, sizeof t - size_t(n), " %20.20s", l.beg_m->mess);
  }
  WN_outtext(w, t, x, 4);
  std::snprintf(t, sizeof t, "state_rcv=%d n_zn=%d pause=%d tmt_state=%d tmt_cnfr=%d", int(l.state_rcv), l.op.n_zn,
                l.op.pause, l.op.tmt_state, l.op.tmt_cnf_r);
  WN_outtext(w, t, x, 5);
}

}  // namespace

void view_state_odp(int line) {
  if (!TABLIN || line < 0 || line >= QLINES || TABLIN[line].type_line != tln_ODP) return;
  const t_loc_op* lop = odp_loc(line);
  WN_ts* w = wn[4];
  if (!lop || !w) return;
  WN_clear(w);
  WN_displ(w);
  P_VIZ = 0;
  rows(w, *lop);
  for (;;) {
    uint16_t scan = 0, cod = 0;
    KB_wait(scan, cod);
    KB_SCAN = scan;
    KB_COD = cod;
    if (stat_c_a()) continue;  // the key line follows Ctrl and Alt
    if (prow_c_a() || scan == SC_ESC) break;
    if (scan == SC_ENTER) {
      WN_clear(w);
      rows(w, *lop);
    } else if (scan == SC_INS) {
      timer_start_l(line, 1);
      timer_start_n(line, 1);
    }
  }
  WN_undispl(w);
  P_VIZ = 1;
}
