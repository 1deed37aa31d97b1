// The reception dialog of an operator position: between inputs it keeps
// the line connected and sends what waits for the position; it waits for
// the first key (60 seconds), reads one input into buffer area 0 (1,200
// seconds; the crypt reader in crypt-input mode), tells the commands from
// a telegram and acts on them, and hands a telegram to the acceptance.
// Called by the operator-line process (proc1.cpp); it returns the line
// dialog's result codes (17: the dialog is over, clear the line; 9: the
// operator cleared while the centre waited).
#include <cstring>

#include "config/linestate.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/buffer.h"
#include "lines/mtk2.h"
#include "messages/messages.h"
#include "position/cmdres.h"
#include "position/opline.h"
#include "position/opout.h"
#include "store/queues.h"
#include "tables/desln.h"
#include "telegram/counters.h"
#include "telegram/crypt.h"
#include "telegram/dialog.h"
#include "telegram/input.h"
#include "telegram/lists.h"
#include "telegram/locln.h"
#include "telegram/oprecords.h"

namespace {

bool one_of(int r, std::initializer_list<int> codes) {
  for (int c : codes)
    if (r == c) return true;
  return false;
}
// Outputs what waits for the connected position; 0 to go on.
int output_waiting() {
  const int r = dil_put_comm(0);
  return one_of(r, {1, 3, 4, 11, 15, 17, 20}) ? r : 0;
}

}  // namespace

int wait_comm() {
  timer_start_n(P_LINE, 60);
  for (;;) {
    get_rs_p();
    const SIORS& e = ACT_PROC;
    if (e.sourc == EV_CMD) {
      ck_break();
      if (e.s == 3 && !TABLIN[P_LINE].sign_r) continue;
      timer_end_n(P_LINE);
      return 11;
    }
    if (e.sourc == EV_TIMER) {
      if (e.s != CODE_TIMER) continue;
      if (!test_que()) return 17;
      if (const int r = output_waiting()) return r;
      timer_start_n(P_LINE, 60);
      continue;
    }
    if (e.sourc != EV_LINE) continue;
    if (e.s == CODE_ATTENTION) {
      TABLIN[P_LINE].t_att = 1;
      continue;
    }
    if (e.s == CODE_CLEAR) {
      timer_end_n(P_LINE);
      return 9;
    }
    if (valid_ascii_p(uint8_t(e.s))) {
      timer_end_n(P_LINE);
      return 2;
    }
  }
}

int read_rc_comm() {
  t_locln* loc = locln(P_LINE);
  if (!loc) return 17;
  timer_start_n(P_LINE, 1200);
  const int r = loc->kript ? read_kript(P_LINE, BUFSPIS1, &loc->sign_dist)
                           : read_comm(P_LINE, BUFSPIS1, 1, &loc->sign_dist);
  timer_end_n(P_LINE);
  if (r == 1) return 17;
  if (r == 4 || r == 5) return 5;
  return r;
}

int get_comm() {
  t_locln* loc = locln(P_LINE);
  if (!loc) return 17;
  for (;;) {
    if (loc->sign_close) {
      if (!close_list(P_LINE)) {
        const int r = put_err_list();
        return one_of(r, {1, 4, 9, 11}) ? r : 17;
      }
      loc->sign_close = 0;
    }
    test_debug(P_LINE, 239);
    start_get_comm();
    test_debug(P_LINE, 240);
    set_st_null();
    int r = wait_comm();
    if (one_of(r, {1, 3, 4, 9, 11, 15, 17})) return r;
    loc->state_dil = 1;
    r = read_rc_comm();
    if (r == 1 || r == 17) return 17;
    if (one_of(r, {5, 8, 11, 33})) return r;
    loc->sign_end = r == -1 ? 0 : 1;
    switch (analiz_comm(P_LINE)) {
      case 1:
        set_state(S_BA, TRUE);
        r = put_inf(5);
        return one_of(r, {1, 4, 11}) ? r : 17;
      case 2:
        r = put_inf(0);
        if (one_of(r, {1, 4, 11})) return r;
        continue;
      case 3:
        if (!analiz_N_sit(P_LINE)) {
          r = put_inf(2);
          if (one_of(r, {1, 4, 11})) return r;
          continue;
        }
        r = put_inf(1);
        return one_of(r, {1, 4, 11}) ? r : 17;
      case 4: loc->kript = 1; return 17;
      case 5: loc->kript = 0; return 17;
      case 6:
        r = put_start_count();
        if (one_of(r, {1, 4, 11})) return r;
        break;
      default:
        r = put_result_comm();
        if (one_of(r, {1, 4, 5, 11, 17, 33})) return r;
        break;
    }
    if (TABLIN[P_LINE].num_ck != 0 && is_ck_proc1()) return 11;
    if (const int w = output_waiting()) return w;
  }
}
