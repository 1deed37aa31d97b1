// The blocked and restore states of the exchange lines. A blocked line
// (S_BT, S_BD) refuses every call with a clear. A line in restore (S_CB)
// probes its line until the far end shows that it works, then goes idle:
// a trunk by clears and probe calls, repeating the blocking signal while
// it neither answers nor clears; a subscriber line by probe calls that
// must be answered.
#include "exchange/line.h"

#include "config/linestate.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "tables/desln.h"
#include "tables/directions.h"

namespace {

DESLN& D() { return TABLIN[P_LINE]; }

// The line works: idle.
void to_pb() {
  timer_start_n(P_LINE, 1);
  set_state_line(P_LINE, S_PB, "", TRUE);
  D().busy = 0;
}

int stop_s() { return D().snp ? D().snp->stop_proba : 2; }
int strt_s() { return D().snp ? D().snp->strt_proba : 58; }

}  // namespace

void send_blk_kmg(unsigned char code) {
  SIORS ev = make_siors(EV_LINE, P_LINE, code);
  if (log_fiz(&ev)) X_X_X_out_rs(&ev);
}

void fun_ckk_bd() {
  for (;;) {
    get_rs_ckk();
    if (test_status()) return;
    if (ckk_line_ev(CODE_CALL)) put_rs_s(P_LINE, CODE_CLEAR);
  }
}

void fun_ckk_cb() {
  if (D().type_line == kk_KMG) fun_ckk_cb_mag();
  else fun_ckk_cb_ab();
}

void fun_ckk_cb_mag() {
  DESLN& d = D();
  d.busy = 1;
  const bool inp = d.type_trans == t_inp, out = d.type_trans == t_out;
  int phase = 2, clears = 0;
  put_rs_s(P_LINE, CODE_CLEAR);
  timer_start_n(P_LINE, 2);
  auto blocked = [&] {
    send_blk_kmg(CKK_BLOCK);
    timer_start_n(P_LINE, 30);
    phase = 2;
  };
  for (;;) {
    get_rs_ckk();
    if (test_status()) {
      d.busy = 0;
      return;
    }
    if (ckk_line_any()) {
      const uint8_t c = ACT_PROC.s;
      if (c == CKK_PROCEED || (c == CKK_FAR_ANSWER && !inp) || (c == CODE_CALL && !out)) {
        if (ckk_break()) return to_pb();
        if (test_status()) {
          d.busy = 0;
          return;
        }
      } else if (c == CODE_CLEAR) {
        if (phase == 2 && !inp) {
          put_rs_s(P_LINE, CODE_CLEAR);
          timer_start_n(P_LINE, 1);
          phase = 1;
        } else if (phase == 2) {
          if (ckk_break()) return to_pb();
        }
        ++clears;
      }
      if (!is_timer_on(P_LINE)) timer_start_n(P_LINE, 5);
      continue;
    }
    if (!ckk_timer_ev(CODE_TIMER)) continue;
    if (phase == 0) {
      if (d.snp && d.snp->strt_proba == 0) return to_pb();
      put_rs_s(P_LINE, CODE_CLEAR);
      timer_start_n(P_LINE, int16_t(strt_s()));
      phase = 1;
      clears = 0;
    } else if (phase == 1) {
      if (clears == 0) blocked();
      else if (d.snp && d.snp->stop_proba == 0) return to_pb();
      else {
        put_rs_s(P_LINE, CODE_CALL);
        timer_start_n(P_LINE, int16_t(stop_s()));
        phase = 0;
      }
    } else {
      blocked();
    }
  }
}

void fun_ckk_cb_ab() {
  DESLN& d = D();
  d.busy = 1;
  const int stop = d.snp ? d.snp->stop_proba : 0, strt = d.snp ? d.snp->strt_proba : 0;
  int answers = 0;
  enum { CALL, PAUSE } phase = stop ? CALL : PAUSE;
  // Waits for the next event, the normal timer kept running; false on a
  // state command.
  auto next = [&] {
    if (!is_timer_on(P_LINE)) timer_start_n(P_LINE, 1);
    get_rs_ckk();
    if (test_status()) {
      d.busy = 0;
      return false;
    }
    return true;
  };
  for (;;) {
    if (phase == CALL) {
      timer_start_n(P_LINE, int16_t(stop));
      timer_start_l(P_LINE, 1);
      put_rs_s(P_LINE, CODE_CALL);
      for (;;) {
        if (!next()) return;
        if (ckk_line_ev(CKK_FAR_ANSWER)) {
          if (++answers == 2 || strt == 0) return to_pb();
          if (!ckk_pause(1)) {
            if (test_status()) {
              d.busy = 0;
              return;
            }
          }
          put_rs_s(P_LINE, CODE_CLEAR);
          timer_start_n(P_LINE, 5);
          for (;;) {
            if (!next()) return;
            if (ckk_line_ev(CODE_CLEAR)) return to_pb();
            if (ckk_timer_ev(CODE_TIMER)) break;
          }
          answers = 0;
          phase = PAUSE;
          break;
        }
        if (ckk_line_ev(CODE_CALL)) break;  // the call phase again
        if (ckk_timer_ev(CODE_TIMER)) {
          answers = 0;
          phase = PAUSE;
          break;
        }
      }
      continue;
    }
    if (strt == 0) {
      if (stop == 0) {
        d.busy = 0;
        init_ckk_pb();
        return;
      }
      phase = CALL;
      continue;
    }
    timer_start_n(P_LINE, int16_t(strt));
    timer_start_l(P_LINE, 6);
    put_rs_s(P_LINE, CODE_CLEAR);
    int clears = 0;
    for (;;) {
      if (!next()) return;
      if (ckk_line_ev(CODE_CALL)) break;
      if (ckk_line_ev(CODE_CLEAR) && (++clears == 2 || stop == 0)) return to_pb();
      if (ckk_timer_ev(CODE_TIMER)) break;
    }
    answers = 0;
    phase = CALL;
  }
}
