// The trunk line process: its private block, the start (restoration, or
// blocked when the current archive is nearly full), the main loop that
// turns reception results into state reactions or errors, the error
// reaction, the state-entry and reset operations, and the line tick with
// its nine logical timers.
//
// One process per tln_MAG line (row 10 of the process table) runs proc4
// for the whole life of the program. The block is allocated once (no
// memory ends the program with message 69); the process itself never
// stops: every failure becomes a state change with a reason.
#include <cstring>

#include "config/linestate.h"
#include "config/services.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/buffer.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "run/run.h"
#include "standby/standby.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "telegram/dialog.h"
#include "telegram/format.h"
#include "telegram/lineerr.h"
#include "telegram/servtlg.h"
#include "trunk/mag.h"
#include "trunk/trunk.h"

namespace {

DESLN& D() { return TABLIN[P_LINE]; }
t_stln state() { return D().state_line; }
// The length of one line tick, 10 when the block sets none. Durations are written as a span
// divided by it: 30 / lt() is 3 ticks at 10 and 6 ticks at 5.
int lt() { return LM().lin_timer ? LM().lin_timer : 10; }
bool pending() { return !empty(P_LINE); }

// The handlers of the logical timers.
void tim_3K() {
  // Timer 0 is started again before the reaction, so the command for the state repeats until
  // something ends the timer.
  timer_start_ll(0, 30 / lt());
  switch (state()) {
    case S_BD: f0_put_UK(P_LINE, 5); break;
    case S_BP1: f0_go_err(ERR_NOT_OK, 0); break;
    case S_BP12: f0_go_CB(nullptr, 0); break;
    case S_CB: f0_put_UK(P_LINE, 1); break;
    default: break;
  }
}
void tim_CB() { f0_go_BD(ERR_LINE_CB); }
void tim_none() {}
void tim_3K3() {
  LM().err = 33;
  f0_go_CB(ERR_NOT_OK, 0);
}
void tim_BP2() { f0_go_err(ERR_TIME1, 0); }
// Timer 7 guards a stopped output. f0_state_end ends it when the end of output arrives; if that
// does not come in time, the held telegram goes back here, a pending dispatcher change to S_BD is
// carried out, and the output is stopped by stop_rs_y.
void tim_stop() {
  t_loclnm& m = LM();
  timer_start_ll(0, 30 / lt());
  back_PAS(0);
  if (m.new_sost > 0) {
    m.new_sost = 0;
    f0_go_BD(ERR_LINE_DISP);
  }
  stop_rs_y(P_LINE);
}
// Indexed by timer number: f0_time4l calls entry k when timer k runs out. Timers 3 and 5 do
// nothing here because f0_time4l reports them through its return value.
void (*const TIM_FUN[9])() = {tim_3K, tim_CB, tim_none, tim_none, tim_3K3, tim_none, tim_BP2, tim_stop, tim_none};

// The error reaction of the main loop.
void error_reaction(const char* reason) {
  switch (state()) {
    case S_BP1:
    case S_BP2: f0_go_err(reason, 0); break;
    case S_BP12: break;
    // Without a link the error itself is not recorded: both waiting timers are dropped and a fresh
    // request goes out at once.
    case S_CB:
      timer_end_ll(3);
      timer_end_ll(0);
      f0_put_UK(P_LINE, 1);
      break;
    default: f0_go_err(reason, 1); break;
  }
}

// Null means that r is no error and the main loop goes on examining the portion. Code 33 depends
// on the caller: an overrun while an end signal is being matched, a malformed command elsewhere.
const char* reason_of(int r, bool in_end) {
  switch (r) {
    case 1: return ERR_BREAK_MAG;
    case 5: return ERR_LOG_TIMER;
    case 8: return ERR_LINE_OWER;
    case 22: return ERR_LINE_OWER1;
    case 23: return ERR_PRZGL;
    case 24: return ERR_LINE_ZCZC;
    case 25: return ERR_LINE_CB;
    case 33: return in_end ? ERR_LINE_OWER : ERR_FORM_UK;
    default: return nullptr;
  }
}

// Appends n characters of VVOD to the receive area; false past the limit.
bool write_vvod(int n) {
  t_loclnm& m = LM();
  for (int k = 0; k < n && k < VVOD_SIZE; ++k) {
    // The size is counted before the write, so exactly TLG_LIMIT characters fit and the next one
    // fails.
    if (++m.size > TLG_LIMIT || !buf_write(P_LINE, 0, m.VVOD[k])) return false;
  }
  return true;
}

void finish_tlg() {
  t_loclnm& m = LM();
  timer_end_ll(2);
  timer_end_ll(6);
  // The tail must be in the receive area before f0_end_tlg works on the telegram; the state
  // reaction follows only when that returns 2.
  if (!write_vvod(m.portion)) {
    error_reaction(m.reason = ERR_LINE_OWER);
    return;
  }
  if (f0_end_tlg() == 2) f0_state_L(P_LINE, 1, m.pas);
}

// One result of a reception loop: true when the main loop is to go on
// with the next portion.
bool result(int r, bool in_end) {
  t_loclnm& m = LM();
  // Code 16 is a complete result for the state reaction, not an error, so it is taken before
  // reason_of is asked.
  if (r == 16) {
    f0_state_L(P_LINE, 1, m.pas);
    return true;
  }
  if (const char* why = reason_of(r, in_end)) {
    m.reason = why;
    error_reaction(why);
    return true;
  }
  return false;
}

// Each pass takes one portion. state_p is 10 between a start and an end signal, and only then are
// characters stored. state_1 from 1 to 7 means that an end signal may have begun in this portion,
// from 8 to 10 a start signal; those cases are settled before the portion is stored or judged to
// be noise.
void main_loop() {
  t_loclnm& m = LM();
  for (;;) {
    if (result(f0_get_com26(PORTION, 0, m.pas), false)) continue;
    if (m.ZKK == ZK_END) {
      if (m.state_p == 10) finish_tlg();
      else error_reaction(m.reason = ERR_LINE_END);
      continue;
    }
    if (m.ZKK == ZK_BEGIN) {
      m.ZKK = ZK_NONE;
      m.state_p = 10;
      continue;
    }
    // Counts the characters taken beyond the portion while a split signal is matched. It must
    // start from zero, as the length to store is kol_zn + PORTION.
    m.kol_zn = 0;
    if (m.state_1 >= 1 && m.state_1 <= 7) {
      if (result(f0_get_e(m.state_1, PORTION, m.VVOD[PORTION - 1], m.pas), true)) continue;
      if (m.ZKK == ZK_END) {
        if (m.state_p == 10) {
          m.portion = int16_t(m.kol_zn + PORTION);
          finish_tlg();
        } else {
          error_reaction(m.reason = ERR_LINE_END);
        }
        continue;
      }
    }
    if (m.state_1 >= 8 && m.state_1 <= 10 && state() != S_CB) {
      if (result(f0_get_beg(m.state_1, PORTION, m.pas), false)) continue;
      if (m.ZKK == ZK_BEGIN) {
        m.ZKK = ZK_NONE;
        m.state_p = 10;
        continue;
      }
    }
    const int n = m.kol_zn + PORTION;
    if (m.state_p == 10) {
      if (!write_vvod(n)) error_reaction(m.reason = ERR_LINE_OWER);
      continue;
    }
    // Characters outside a telegram are first offered to the state reaction as logical code 8;
    // they become an error only when this condition no longer holds.
    if (m.state_p_1 && m.l_count < 10 && state() != S_CB) {
      m.ZKK_log = 8;
      f0_state_L(P_LINE, 1, m.pas);
      continue;
    }
    // In S_BP1 such input is ignored until the telegram has gone out completely, when sent() sets
    // TC_WAIT_OK.
    if (state() == S_BP1 && m.type_com != TC_WAIT_OK) continue;
    error_reaction(m.reason ? m.reason : ERR_LINE_OWER1);
  }
}

}  // namespace

// ---------------------------------------------------------------- the block

t_loclnm* mag_loc(int line) {
  if (!TABLIN || line < 0 || line >= QLINES_TOTAL) return nullptr;
  auto* m = static_cast<t_loclnm*>(TABLIN[line].loc_ln);
  // Size and kind are both checked, so a block that another kind of line process left in loc_ln
  // gives null instead of being read as a trunk block.
  if (!m || mem_size(m) != sizeof(t_loclnm) || m->kind != LOC_MAG_KIND) return nullptr;
  return m;
}

// Unlike mag_loc this checks nothing: it may be used only in the line's own process and after
// init_mag_ln.
t_loclnm& LM() { return *static_cast<t_loclnm*>(TABLIN[P_LINE].loc_ln); }

void init_mag_ln() {
  DESLN& d = D();
  t_loclnm* m = mag_loc(P_LINE);
  if (m) {
    // A process started again on its line finds its old block.
    if (m->buftlg) free_mem(m->buftlg, 87);
    // Without pr_free the text is not owned by this block and must not be freed.
    if (m->buf && m->pr_free) free_mem(m->buf, 88);
    // The held telegram has to go back before the block is cleared, or its pointer would be lost.
    if (m->PAS) c_back(m->PAS, 0);
    std::memset(m, 0, sizeof *m);
  } else {
    if (d.loc_ln && mem_size(d.loc_ln)) free_mem(d.loc_ln, 0);
    d.loc_ln = nullptr;
    m = static_cast<t_loclnm*>(give_mem(sizeof(t_loclnm), 0));
    if (!m) {
      t_error(69, nullptr);
      F_END();
    }
  }
  InitLocBuffers(P_LINE, m->buffers);
  m->kind = LOC_MAG_KIND;
  m->RNode = -1;
  // These pointers lead into the block itself, so they have to be set again after every clearing.
  m->vvod = m->VVOD;
  m->pas = &m->PASRC;
  d.loc_ln = m;
}

bool f0_state_line(t_stln s) { return s == S_PB || s == S_BP1 || s == S_BP2 || s == S_BP12; }

void restart_line_timer() { timer_start_n(P_LINE, int16_t(lt())); }

void back_PAS(int reason) {
  t_loclnm& m = LM();
  // With nothing held this does nothing, which lets the state entries call it unconditionally.
  if (!m.PAS) return;
  // The store frees the copy whether it takes it back or not: forget it
  // first, so that nothing uses or returns it again.
  t_pascom* p = m.PAS;
  m.PAS = nullptr;
  m.text = nullptr;
  if (!c_back(p, reason)) free_mem(p, 0);
}

void timer_start_ll(int n, int QTIMER) {
  if (n < 0 || n > 8) return;
  LM().tim[n].state_time = 1;
  // A span shorter than one tick divides to 0 and is raised to 1, so the timer still runs out at
  // the next tick.
  LM().tim[n].qtimer = int16_t(QTIMER > 0 ? QTIMER : 1);
}

void timer_end_ll(int n) {
  if (n < 0 || n > 8) return;
  LM().tim[n].state_time = 0;
  LM().tim[n].qtimer = 0;
}

int f0_time4l() {
  t_loclnm& m = LM();
  restart_line_timer();
  if (D().st1_line == S_CB0 || state() == S_BP2) put_rs_s(P_LINE, '=');
  bool fired3 = false, fired5 = false;
  // Timers run in ascending order, so one started by a handler with a lower number is already
  // counted in this pass: if timer 0 leads to timer 7 being started with 3, it leaves this tick
  // with 2.
  for (int k = 0; k < 9; ++k) {
    S_TIM& t = m.tim[k];
    if (!t.state_time) continue;
    if (--t.qtimer > 0) continue;
    // Cleared before the handler runs, because a handler may start its own timer again, as tim_3K
    // does.
    t.state_time = 0;
    if (k == 3) fired3 = true;
    if (k == 5) fired5 = true;
    TIM_FUN[k]();
  }
  return fired5 ? 5 : fired3 ? 3 : 0;
}

// ---------------------------------------------------------------- resets

int f0_line_rc(int n) {
  t_loclnm& m = LM();
  buf_kyr(P_LINE, 0, 0);
  buf_kyw(P_LINE, 0, 0);
  m.le = m.lp = m.l = m.lb = 0;
  m.state_p = 0;
  m.state_OK = 0;
  // Taken from the state at the moment of the call; f0_go_CB and f0_go_PB call this before
  // set_state, so there it reflects the state being left.
  m.state_p_1 = f0_state_line(state()) ? 1 : 0;
  m.l_count = m.size = m.kol_zn = 0;
  m.count_crpt = m.pr_crpt = m.kol_crpt = 0;
  m.ZKK = ZK_NONE;
  m.sxem1 = m.sxem2 = m.reg_DIG = m.reg_RUS = 0;
  // Only a full reset drops a partly matched signal; with n = 1 the match in state_1 continues
  // over the change of state.
  if (n == 0) {
    m.state_1 = 0;
    m.lu = 0;
    m.sektor = 0;
    m.vvod = m.VVOD;
    m.NCTT = m.NCRT = 0;
  }
  return 2;
}

int f0_line_rc_d() {
  t_loclnm& m = LM();
  if (m.buftlg) free_mem(m.buftlg, 87);
  m.buftlg = nullptr;
  m.ZKK_log = 0;
  m.err = 0;
  m.mag_zn = m.mag_err = 0;
  return 2;
}

int f0_line_tr() {
  t_loclnm& m = LM();
  D().st1_line = S_NULL;
  // Runs before each new text is built, so the previous one is released here; clearing pr_free
  // afterwards prevents a second release.
  if (m.pr_free && m.buf) free_mem(m.buf, 88);
  if (m.pr_free) m.buf = nullptr;
  m.state_BP = 0;
  m.pr_free = 0;
  m.rep_tlg = 0;
  return 2;
}

// The lighter reset for entering S_BP2: the receive area and the telegram in progress are dropped,
// but state_1, the register flags and state_OK stay.
int f0_line_rc_BP() {
  t_loclnm& m = LM();
  buf_kyr(P_LINE, 0, 0);
  buf_kyw(P_LINE, 0, 0);
  m.state_p = 0;
  m.ZKK = ZK_NONE;
  m.state_p_1 = f0_state_line(state()) ? 1 : 0;
  m.l_count = 0;
  m.size = 0;
  return 2;
}

// ---------------------------------------------------------------- state entries

void f0_go_err(const char* t, int pr_count_rep) {
  t_loclnm& m = LM();
  m.vvod = m.VVOD;
  // Matters when an output has to be stopped first: stopped() reads it later and chooses f0_go_CB.
  // On the direct way f0_go_CB clears it again.
  m.err = 33;
  timer_end_ll(2);
  timer_end_ll(6);
  timer_end_ll(7);
  switch (state()) {
    case S_PB:
    case S_BP1:
    case S_BP12:
      // A running output cannot be left at once. It is stopped, type_com records what was
      // interrupted, and f0_state_end completes the change; timer 7 takes over after 3 ticks if no
      // end of output comes.
      if (m.type_com == TC_TLG && pending()) {
        timer_end_ll(5);
        stop_rs_t(P_LINE);
        timer_start_ll(7, 3);
        m.type_com = TC_TLG_STOP;
        m.mess_t = t;
        m.state_p_1 = 0;
        m.l_count = 0;
      } else if (pending()) {
        stop_rs_t(P_LINE);
        timer_start_ll(7, 3);
        m.type_com = TC_STOP_UK;
        m.type_coms = 1;
        m.mess_t = t;
      } else {
        f0_go_CB(t, pr_count_rep);
      }
      break;
    case S_BP2: f0_go_CB(t, pr_count_rep); break;
    case S_CB:
      if (t) set_state_inf(S_CB, t, 1);
      // A request still going out is not doubled.
      if (!(m.type_com == TC_3K1 && pending())) f0_put_UK(P_LINE, 1);
      break;
    default: break;
  }
}

void f0_go_CB(const char* t, int) {
  t_loclnm& m = LM();
  restart_line_timer();
  // The limit for restoring the link: 90 ticks at a tick of 10. f0_go_PB ends it; otherwise tim_CB
  // moves the line to S_BD.
  timer_start_ll(1, 900 / lt());
  timer_start_ll(8, 120 / lt());
  // A telegram still held goes back before the reception and output reset.
  back_PAS(m.pr_repeat ? 1 : 0);
  m.pr_repeat = 0;
  f0_line_rc(1);
  f0_line_rc_d();
  f0_line_tr();
  m.tmt_break = 0;
  timer_end_ll(3);
  if (t) set_state_inf(S_CB, t, 1);
  else set_state(S_CB, 1);
  f0_put_UK(P_LINE, 1);
}

void f0_go_BD(const char* t) {
  t_loclnm& m = LM();
  timer_end_ll(3);
  D().st1_line = S_NULL;
  f0_line_rc(0);
  f0_line_rc_d();
  f0_line_tr();
  m.type_com = TC_3K5;
  restart_line_timer();
  timer_start_ll(0, 30 / lt());
  if (t) set_state_inf(S_BD, t, 1);
  else set_state(S_BD, 1);
  back_PAS(m.pr_repeat ? 1 : 0);
  m.pr_repeat = 0;
  // Command 5 needs a free line. If output is pending, it is stopped and type_coms keeps the 5,
  // which f0_state_end sends afterwards.
  if (!pending()) {
    f0_put_UK(P_LINE, 5);
  } else {
    timer_end_ll(5);
    stop_rs_t(P_LINE);
    timer_start_ll(7, 3);
    m.type_com = TC_STOP_UK;
    m.type_coms = 5;
  }
}

void f0_go_PB() {
  t_loclnm& m = LM();
  timer_end_ll(1);
  timer_end_ll(8);
  timer_start_ll(3, 30 / lt());
  timer_end_ll(2);
  restart_line_timer();
  m.tmt_break = 0;
  f0_line_rc(1);
  if ((state() == S_BP1 || state() == S_BP12) && m.PAS) {
    // The priority-0 telegram counts as delivered.
    f0_mod_pas(P_LINE);
    if (m.PAS->prt == 0 && m.PAS->schem == 0 && STB_OBT)
      if (char* j = form_out_jour(m.PAS, 0)) c_creat_BHC_qu(j, STB_OBT->num, -1, -1);
    // Read before c_destroy, since the copy may not be touched after it; the slot is needed to
    // mark the queue entry.
    const uint32_t slot = m.PAS->dcom;
    t_pascom* p = m.PAS;
    m.PAS = nullptr;
    m.text = nullptr;
    if (c_destroy(p)) {
      if (SQUE* q = que_yk(slot)) q->pr_zav_rr = 1;
    } else {
      free_mem(p, 0);
    }
  }
  // A telegram confirmed above is already forgotten, so this returns only one held in another
  // state.
  back_PAS(m.pr_repeat ? 1 : 0);
  m.pr_repeat = 0;
  D().st1_line = S_CB0;
  m.type_com = TC_IDLE;
  set_state(S_PB, 1);
}

void f0_go_state_PB() {
  t_loclnm& m = LM();
  m.tmt_break = 0;
  timer_end_ll(2);
  restart_line_timer();
  timer_end_ll(8);
  timer_start_ll(3, 30 / lt());
  // While a telegram is going out no command is sent. Otherwise sost is raised first, because
  // f0_state_end calls f0_go_PB only with sost above 0, once the TC_OK output has ended.
  if (!(m.type_com == TC_TLG && pending())) {
    D().st1_line = S_NULL;
    ++m.sost;
    ++m.state_OK;
    f0_put_UK(P_LINE, 4);
  }
}

void f0_go_state_BP2() {
  t_loclnm& m = LM();
  timer_end_ll(0);
  restart_line_timer();
  // The limit for staying in S_BP2, 12 ticks at a tick of 10; then tim_BP2 reports ERR_TIME1.
  timer_start_ll(6, 120 / lt());
  f0_line_rc_BP();
  m.tmt_break = 0;
  set_state(S_BP2, 1);
  if (!pending()) {
    D().st1_line = S_NULL;
    f0_put_UK(P_LINE, 3);
  } else if (m.type_com != TC_TLG) {
    timer_end_ll(5);
    stop_rs_t(P_LINE);
    timer_start_ll(7, 1);
    m.type_com = TC_STOP_UK;
    // In S_BP2 f0_state_end sends command 3 whatever stands here; the value counts only if the
    // state has changed by then.
    m.type_coms = 2;
  } else {
    timer_end_ll(5);
    stop_rs_t(P_LINE);
    timer_start_ll(7, 1);
    m.type_com = TC_TLG_STOP;
    m.mess_t = nullptr;
  }
}

// ---------------------------------------------------------------- the body

void f0_first() {
  init_mag_ln();
  t_loclnm& m = LM();
  DESLN& d = D();
  m.lin_timer = d.snp && d.snp->hard == h_apk ? 5 : 10;
  // At least 1, as it is the divisor below.
  const int64_t emk = EMK_TARX > 0 ? EMK_TARX : 1;
  // Free shares in percent, in 64 bits so that the product cannot overflow. With a capacity of
  // 1000 and 950 in use F is 5; a TARX_MIN of 10 then starts the line in S_BD.
  const int64_t F = (emk - int64_t(inf_tarx_qs())) * 100 / emk;
  const int64_t B = int64_t(inf_free()) * 100 / emk;
  if (TARX_MIN > F || TARX_MIN > B) set_state(S_BD, 1);
  else set_state(S_CB, 1);
  m.tmt_break = 0;
  m.pr_repeat = 0;
  m.yes_RSV = 0;
  f0_line_rc(0);
  f0_line_rc_d();
  f0_line_tr();
  if (d.snp && d.snp->media == 1) initLANdesc(&d, d.snp);
}

void proc4() {
  f0_first();
  t_loclnm& m = LM();
  // Must follow f0_first, which clears the flag.
  if (isRESERV) m.yes_RSV = 1;
  proc_wait_start_zuv();
  m.end_pr_crpt = 0;
  if (!m.yes_RSV) {
    put_request();
    pause(P_LINE, 5);
  }
  restart_line_timer();
  timer_start_ll(8, 120 / lt());
  timer_start_ll(1, 900 / lt());
  // In S_BD timer 0 drives the repeated command 5 through tim_3K.
  if (state() == S_BD) timer_start_ll(0, 30 / lt());
  main_loop();
}
