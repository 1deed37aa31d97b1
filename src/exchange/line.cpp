// The exchange line process: the body dial_ckk of subscriber lines
// (kk_AB) and trunks to circuit exchanges (kk_KMG). It owns the line's
// local block (t_locln_ab, allocated once, never freed), dispatches by the
// line state, enters the states, runs the idle state (incoming calls,
// call-outs asked by another line, deliveries) and clears the line. A
// line that does not confirm a clear, or calls again at once, is sent to
// the restore state. The number, the connection, the conversation and the
// deliveries are the phases of number.cpp, connect.cpp, talk.cpp and
// puttel.cpp; the blocked and restore states are block.cpp's.
#include "exchange/line.h"

#include <cstddef>
#include <cstring>

#include "config/linestate.h"
#include "exchange/records.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "run/run.h"
#include "standby/standby.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/dialog.h"

namespace {

DESLN& D() { return TABLIN[P_LINE]; }
t_locln_ab& L() { return *static_cast<t_locln_ab*>(D().loc_ln); }


// The normal timer for the next tick at once, and the state.
void enter(t_stln s) {
  timer_start_n(P_LINE, 1);
  set_state_line(P_LINE, s, "", TRUE);
}

// The direction-status entry for the reserve, from the direction's first line.
void journal_state(t_stln s) {
  if (!isUnderLAN || isRESERV || !D().snp || D().snp->line1 != int16_t(P_LINE)) return;
  tEVNT ev{};
  ev.Cmd = c_MfyStsNapr;
  ev.set16(0, D().snp->num);
  ev.set16(2, s);
  SaveEvntCfgForRsv(&ev, nullptr);
}

void clear_both() {
  put_rs_s(P_LINE, CODE_CLEAR);
  if (L().line_corr != -1) send_yk(L().line_corr, CKK_CHAR, CODE_CLEAR, int16_t(P_LINE));
}

}  // namespace

t_locln_ab* ab_loc(int line) {
  if (!TABLIN || line < 0 || line >= QLINES_TOTAL) return nullptr;
  auto* m = static_cast<t_locln_ab*>(TABLIN[line].loc_ln);
  if (!m || mem_size(m) != sizeof(t_locln_ab)) return nullptr;
  return m;
}

// A call restarted at the change of day counts its duration from now.
void loc_sec_set(int line, int32_t now) {
  if (t_locln_ab* l = ab_loc(line)) l->sec = now;
}

int test_status() { return ckk_command(CKK_STATE); }

void init_ckk_pb() {
  ckk_break();
  enter(S_PB);
}

void init_ckk_bd() {
  enter(S_BD);
  clear_both();
}

void init_ckk_bt() {
  timer_start_n(P_LINE, 1);
  journal_state(S_BT);
  set_state_line(P_LINE, S_BT, "", TRUE);
  clear_both();
}

void init_ckk_cb(int par) {
  if (D().type_line == kk_KMG) D().p_ck1 = int16_t(par == '#' || par == '%' ? par : 0);
  timer_start_n(P_LINE, 1);
  journal_state(S_PB);
  set_state_line(P_LINE, S_CB, "", TRUE);
}

void get_rs_ckk() {
  get_rs_p();
  const SIORS saved = ACT_PROC;
  if (ckk_timer_ev(CODE_TIMER)) timer_start_n(P_LINE, 10);
  if (ckk_line_ev(CODE_CLEAR)) D().p_break = 1;
  if (ckk_line_ev(CODE_CALL)) D().p_break = 0;
  if (ckk_command(CKK_STATE)) {
    switch (int16_t(saved.p.inf[0])) {
      case S_BD: init_ckk_bd(); break;
      case S_PB: init_ckk_pb(); break;
      case S_CB:
      case S_BA: init_ckk_cb(int16_t(saved.p.inf[1])); break;
      case S_BT: init_ckk_bt(); break;
      default: break;
    }
    ACT_PROC = saved;
  }
}

int ckk_break() {
  break_commut(P_LINE);
  put_rs_s(P_LINE, CODE_CLEAR);
  timer_start_n(P_LINE, int16_t(GetTmtCnfBrk(P_LINE)));
  int r = 0;
  for (;;) {
    get_rs_ckk();
    if (test_status()) return 0;
    if (ckk_timer_ev(CODE_TIMER)) break;  // no confirmation: 0
    if (!ckk_line_ev(CODE_CLEAR)) continue;
    // Confirmed: a call within 9 ticks is a line that calls at once (3);
    // one in the 18 ticks after is a new call (2); quiet is idle (1).
    timer_start_n_55(P_LINE, 9);
    for (;;) {
      get_rs_ckk();
      if (test_status()) return 0;
      if (ckk_line_ev(CODE_CALL)) {
        r = 3;
        break;
      }
      if (!ckk_timer_ev(CODE_TIMER)) continue;
      timer_start_n_55(P_LINE, 18);
      for (;;) {
        get_rs_ckk();
        if (test_status()) return 0;
        if (ckk_timer_ev(CODE_TIMER)) return 1;
        if (ckk_line_ev(CODE_CALL)) return 2;
      }
    }
    break;
  }
  if ((r == 0 || r == 3) && (D().state_line == S_PB || D().state_line == S_PBR))
    send_yk(P_LINE, CKK_STATE, S_CB, 0);
  return r;
}

int init_loc(int line) {
  t_locln_ab* m = ab_loc(line);
  if (!m) return FALSE;
  // Only the call's own part is cleared: the buffer windows and the LAN
  // binding stay for the whole life of the process.
  std::memset(reinterpret_cast<char*>(m) + offsetof(t_locln_ab, p_req), 0,
              sizeof(t_locln_ab) - offsetof(t_locln_ab, p_req));
  TABLIN[line].busy = 1;
  m->inp_out = static_cast<S_inp_out*>(give_mem(sizeof(S_inp_out), 56));
  m->line_corr = -1;
  for (int16_t& l : m->line_sxm) l = -1;
  return m->inp_out != nullptr;
}

void close_loc(int line) {
  t_locln_ab* m = ab_loc(line);
  if (!m) return;
  TABLIN[line].busy = 0;
  m->line_corr = -1;
  for (S_inp_out* c = m->inp_out; c;) {
    S_inp_out* next = c->next;
    free_mem(c, 56);
    c = next;
  }
  m->inp_out = nullptr;
}

namespace {

// Step 4 of the idle state: the answer to an incoming call.
void answer_call() {
  DESLN& d = D();
  const STB_ROUTE* r = d.snp;
  d.busy = 1;
  if (!r || (!r->net_ctg && !r->Q_N_INP)) {
    put_rs_s(P_LINE, CKK_ANSWERED);
    return;
  }
  if (d.type_line != kk_AB && d.type_line != kk_KMG) return;
  if (!r->pr_Imp_OGA && d.type_line == kk_AB) put_rs_s(P_LINE, CKK_ANSWERED);
  if (r->wMinTmGA) {
    const int t = r->wMinTmGA / 5;
    put_rs_byte(P_LINE, 44);
    put_rs_byte(P_LINE, r->pr_Imp_OGA ? 119 : 118);
    put_rs_byte(P_LINE, uint8_t(t / 128));
    put_rs_byte(P_LINE, uint8_t(t % 128));
    wait_FP_ckk(10);
  }
  put_GA(r);
  if (r->O_GA && ckk_pause(1)) put_GA(r);
}

enum class After { wait_on, new_call, leave };

// Step 6: the end of a call.
After end_call() {
  const int r = ckk_break();
  close_loc(P_LINE);
  if (r == 2) return After::new_call;
  return D().state_line == S_PB ? After::wait_on : After::leave;
}

// Step 5: an answered call on a line that takes calls.
After take_call() {
  if (D().type_trans == t_out) {
    ckk_break();
    D().busy = 0;
    return After::wait_on;
  }
  t_locln_ab& m = L();
  if (!input_number(&m)) return end_call();
  m.signal = ckk_call(&m);
  if (test_status()) return After::leave;
  return end_call();
}

// Step 3: the called side of a call asked by line `from`.
After call_out(int from) {
  DESLN& d = D();
  d.busy = 1;
  t_locln_ab& m = L();
  if (!init_loc(P_LINE)) close_loc(P_LINE);
  m.p_req = FALSE;
  m.line_corr = int16_t(from);
  const t_sys_sig r = proc_abat_inp();
  send_yk(from, CKK_CALL_ANSWER, r, int16_t(P_LINE));
  if (r == s_DF) {
    dial_abat();
    if (test_status()) return After::leave;
    const int b = ckk_break();
    close_loc(P_LINE);
    if (b == 2) return After::new_call;
  } else {
    if (r != s_NC || d.type_line != kk_KMG || m.t_break == 0) ckk_break();
    close_loc(P_LINE);
  }
  return test_status() || D().state_line != S_PB ? After::leave : After::wait_on;
}

}  // namespace

void proc_abat() {
  DESLN& d = D();
  if (d.state_line != S_BD) d.state_line = S_PB;
  d.s_power = 0;
  viz_diag(P_LINE);
  timer_start_n(P_LINE, 10);
  d.busy = 0;
  L().line_corr = -1;
  ckk_break();
  for (;;) {
    if (d.state_line != S_PB) return;
    get_rs_ckk();
    After next = After::wait_on;
    if (ckk_timer_ev(CODE_TIMER)) {
      if (L().t_break > 0) --L().t_break;
    } else if (test_status()) {
      return;
    } else if (ckk_command(CKK_CALL_OUT)) {
      next = call_out(int16_t(ACT_PROC.p.inf[0]));
    } else if (ckk_line_ev(CODE_CALL)) {
      next = After::new_call;
    } else if (ckk_line_ev(CODE_ATTENTION)) {
      if (d.type_trans != t_inp && L().t_break == 0) {
        ckk_put_tel();
        if (d.state_line != S_PB) next = end_call();
      }
    } else if (ckk_line_ev(CODE_CLEAR) || ckk_line_ev(CKK_PROCEED)) {
      if (L().line_corr != -1) send_yk(L().line_corr, CKK_CHAR, CODE_CLEAR, int16_t(P_LINE));
      next = end_call();
    }
    while (next == After::new_call) {
      answer_call();
      next = take_call();
    }
    if (next == After::leave) return;
  }
}

void dial_ckk() {
  auto* m = static_cast<t_locln_ab*>(give_mem(sizeof(t_locln_ab), 0));
  if (!m) F_END();
  m->line_corr = -1;
  InitLocBuffers(P_LINE, m->buffers);
  D().loc_ln = m;
  if (D().snp && D().snp->media == 1) initLANdesc(&D(), D().snp);
  proc_wait_start_zuv();
  for (;;) {
    switch (D().state_line) {
      case S_PB:
      case S_PBR: proc_abat(); break;
      case S_BT:
      case S_BD: fun_ckk_bd(); break;
      case S_CB: fun_ckk_cb(); break;
      default: init_ckk_pb(); break;
    }
  }
}
