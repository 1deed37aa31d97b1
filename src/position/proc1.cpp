// The operator-line process: one per operator position, for the whole run.
// It owns the line's record t_locln, waits for the line's events and hands
// each to the dialog the line's state asks for: the reception dialog when
// the operator calls, the output of queued telegrams when work waits, the
// rocket dialog, and the command-result handlers, which set the line's
// state and clear the line. An idle working line is polled every sixth
// expiry of its timer when it is counted (t_cnt). A failed call, answer-back
// or dialog never ends the process; it waits for the next event.
#include "config/linestate.h"
#include "config/services.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "position/cmdres.h"
#include "position/opline.h"
#include "position/opout.h"
#include "standby/standby.h"
#include "stat/stat.h"
#include "store/queues.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/dialog.h"
#include "telegram/locln.h"
#include "telegram/rocket.h"
#include "telegram/telegram.h"

namespace {

constexpr int CODE_CR = 13, CODE_ANSWER = 208;

DESLN& D() { return TABLIN[P_LINE]; }
t_stln state() { return D().state_line; }

logical ck_for_me() { return D().num_ck != 0 && is_ck_proc1(); }

// The reception dialog's result, handed to its handler.
void after_dialog(int r) {
  switch (r) {
    case 1: case 4: case 33: f_err_comm(TRUE); break;
    case 3: case 15: f_rem_comm(); break;
    case 8: f_ower_comm(); break;
    case 9: f_break_comm(); break;
    case 11: f_sys_comm(); break;
    case 20: f_BD_comm(); break;
    default: put_break(); break;
  }
}

// The position's answer-back on a t_auto line: 1 given (and on a t_chk_ao
// line the expected one), 0 missing, -1 wrong.
int answer_back() {
  DESLN& d = D();
  if (!d.t_auto) return 1;
  if (!get_ao(P_LINE, d.auto_ans)) return 0;
  return !d.t_chk_ao || check_ao(int16_t(P_LINE), d.auto_ans) ? 1 : -1;
}

}  // namespace

logical f_ao_comm() {
  const int ao = answer_back();
  if (ao == 0) f_err_comm(FALSE);
  if (ao < 0) f_err_ao(FALSE);
  return ao > 0;
}

void state_RS() {}

void state_PB() {
  DESLN& d = D();
  if (d.sit && d.sit->num_sit != 0) {
    set_st_null();
    const int r = put_inf(3);
    if (r == 1 || r == 4) return f_err_comm(TRUE);
    if (r == 11) return f_sys_comm();
  } else {
    const int r = get_rkn(P_LINE);
    if (r == 1) return put_break();
    if (r == 4) return f_err_comm(TRUE);
    if (r == 11) return f_sys_comm();
  }
  if (ck_for_me()) return f_sys_comm();
  after_dialog(get_comm());
}

// Closed by the timetable (S_BT) or closed (S_BD): the position hears so.
static void state_closed(int text) {
  if (answer_back() <= 0) return put_break();
  if (put_inf(text) == 11) return f_sys_comm();
  if (ck_for_me()) return f_sys_comm();
  put_break();
}
void state_BT() { state_closed(7); }
void state_BD() { state_closed(5); }

void state_BA() {
  const int r = put_inf(4);
  if (r == 1 || r == 4) return f_err_comm(TRUE);
  if (r == 11) return f_sys_comm();
  if (ck_for_me()) return f_sys_comm();
  set_state(S_PB, TRUE);
  state_PB();
}

void state_PBR() {
  set_state(S_PB, TRUE);
  state_PB();
}

void state_BP1() {
  switch (put_comm_rocket()) {
    case 1: case 4: case 33: f_BD_comm(); break;
    case 5: f_timer_rocket(); break;
    default: put_break(); break;
  }
}

void proc1_dil() {
  switch (state()) {
    case S_RS: state_RS(); break;
    case S_PB: if (f_ao_comm()) state_PB(); break;
    case S_BT: state_BT(); break;
    case S_BD: state_BD(); break;
    case S_BA: if (f_ao_comm()) state_BA(); break;
    case S_BP1: if (f_ao_comm()) state_BP1(); break;
    case S_PBR:
      test_debug(P_LINE, 260);
      if (f_ao_comm()) state_PBR();
      test_debug(P_LINE, 261);
      break;
    default: break;
  }
}

void proc1_timer() {
  DESLN& d = D();
  if (!put_request()) return f_err_comm(FALSE);
  if (d.t_auto && !get_ao(P_LINE, d.auto_ans)) return f_err_comm(FALSE);
  if (state() == S_PBR || state() == S_BA) set_state(S_PB, TRUE);
}

void proc1_put() {
  if (state() == S_PBR) set_state(S_PB, TRUE);
  else if (state() != S_PB) return;
  switch (dil_put_comm(1)) {
    case 1: case 4: f_err_comm(TRUE); break;
    case 3: case 15: f_rem_comm(); break;
    case 11: f_sys_comm(); break;
    case 17: put_break(); break;
    case 20: f_BD_comm(); break;
    default: break;
  }
}

void proc1() {
  put_break();
  init_loc_ln();
  DESLN& d = D();
  if (d.snp && d.snp->media == 1) initLANdesc(&d, d.snp);
  proc_wait_start_zuv();
  int polls = 0;
  for (;;) {
    const int call = d.t_req_break ? CODE_CR : CODE_CALL;
    const t_stln L = state();
    if (!is_timer_on(P_LINE) &&
        (L == S_PB || L == S_PBR || (L == S_BA && (d.t_odp || d.t_req_break))))
      timer_start_n(P_LINE, d.t_req_break ? 60 : 300);
    get_rs_p();
    const SIORS e = ACT_PROC;
    const t_stln now = state();
    if (e.sourc == EV_CMD) {
      timer_end_n(P_LINE);
      ck_break();
      f_sys_comm();
      continue;
    }
    if (e.sourc == EV_TIMER) {
      if (e.s == CODE_TIMER_L) {
        if (now == S_BP1) {
          timer_end_n(P_LINE);
          f_timer_rocket();
          put_break();
        }
        continue;
      }
      if (++polls > 5) polls = 0;
      if (d.t_req_break) {
        if (now == S_PB || now == S_BA || now == S_PBR) proc1_timer();
      } else if (now == S_BA && d.t_odp) {
        proc1_timer();
        put_break();
      } else if ((now == S_PB || now == S_PBR) && polls == 0 && d.t_cnt) {
        proc1_timer();
        put_break();
      }
      continue;
    }
    if (e.sourc != EV_LINE) continue;
    if (e.s == CODE_ATTENTION && now == S_BA && (d.t_odp || d.t_req_break)) continue;
    if (e.s == CODE_ATTENTION || d.t_att) {
      timer_end_n(P_LINE);
      if (test_que_rocket() && d.sign_r) {
        f_ck_rocket();
      } else {
        proc1_put();
        d.t_att = 0;
      }
    } else if (e.s == call) {
      timer_end_n(P_LINE);
      if (call == CODE_CALL) {
        put_rs_s(P_LINE, CODE_ANSWER);
        pause(P_LINE, 1);
      }
      proc1_dil();
    }
    if (ck_for_me()) {
      timer_end_n(P_LINE);
      f_sys_comm();
    }
  }
}
