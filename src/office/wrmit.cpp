// The remote indexing workstation line: its process body, private record,
// event pump, 10-second tick and system commands (see wrmit.h).
//
// Every wait of the process is get_rs_wind: it consumes line signals, the
// tick of the long timer (always restarted with one unit, 10 seconds),
// commands, the end of output and the attention, and hands every other
// event back to the receive loop (wrmitrcv.cpp). All time-outs are counted
// in ticks.
#include <cstring>
#include <initializer_list>

#include "config/linestate.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "office/office.h"
#include "office/wrmit.h"
#include "run/run.h"
#include "standby/standby.h"
#include "store/context.h"
#include "store/queues.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/dialog.h"
#include "telegram/lineerr.h"

int16_t IS_OPEN_WRMIT = 1;

namespace {

void wrmit_reset() { IS_OPEN_WRMIT = 1; }

constexpr uint8_t CODE_ANSWER = 208, CODE_KEEP_ALIVE = 124, CODE_ANSWERED = 253;

DESLN& D() { return TABLIN[P_LINE]; }
t_loc_wrmit& Lop() { return *static_cast<t_loc_wrmit*>(TABLIN[P_LINE].loc_ln); }

void si(int n, int a = 0) { form_SI_PMIT(n, a, 0); }
void ensure_long() {
  if (!is_timer_l_on(P_LINE)) timer_start_l(P_LINE, 1);
}
bool one_of(t_stln s, std::initializer_list<t_stln> states) {
  for (t_stln x : states)
    if (s == x) return true;
  return false;
}
bool line_event(uint8_t code) { return ACT_PROC.sourc == EV_LINE && ACT_PROC.s == code; }
bool tick_event() { return ACT_PROC.sourc == EV_TIMER && ACT_PROC.s == CODE_TIMER_L; }
void state(t_stln s) { set_state_inf(s, ERR_LINE_DISP, 1); }
// Gives the telegram back when a block is out.
void back_if_out(t_loc_wrmit& l) {
  if (l.DNS != wt_DNS) back_DNS(&l);
}
void reset_numbering() {
  D().count_rc = 0;
  D().count_tr = 0;
  D().st1_line = S_NULL;
}

// The link is down (a clear held for more than 5 seconds).
void line_down(t_loc_wrmit& l, t_stln L, bool on_clear) {
  if (!one_of(L, {S_PB, S_BIT})) return;
  back_if_out(l);
  si(6, 7);
  if (on_clear) si(7);
  set_state_inf(S_BA, nullptr, 1);
}

// The output step (code 252); true when the event is consumed.
bool output_step(t_loc_wrmit& l, t_stln L) {
  ensure_long();
  l.stop_rs = 0;
  if (l.ISPUT == snd_DNS) {
    // The messages that waited behind the block go out after it.
    if (cont_put_DNS() && l.SI) put_next_SI(&l);
    return true;
  }
  const bool may_send = one_of(L, {S_PB, S_BIT}) && (l.DNS == wt_DNS || l.DNS == prep_DNS) &&
                        l.ISPUT == snd_NO && l.state_rcv == rcv_NO;
  if (!l.SI) {
    // A prepared block the line refused goes again.
    if (may_send && l.DNS == prep_DNS && l.tr_pas && l.state_put == 0) {
      init_put_DNS();
      return true;
    }
    return false;
  }
  if (put_next_SI(&l)) return true;
  if (may_send) {
    init_put_DNS();
    return true;
  }
  return false;
}

// The attention step; true when the event is consumed.
bool attention_step(t_loc_wrmit& l, t_stln L) {
  if (!one_of(L, {S_PB, S_BIT}) || !line_event(CODE_ATTENTION)) return false;
  ensure_long();
  if (!((l.DNS == wt_DNS || l.DNS == prep_DNS) && l.ISPUT == snd_NO)) return false;
  if (l.state_rcv == rcv_NO) init_put_DNS();
  return true;
}

// The tick: every expiry of the long timer.
void tick(t_loc_wrmit& l, t_stln L) {
  t_get_wrmit& op = l.op;
  timer_start_l(P_LINE, 1);
  ++op.pause;
  ++op.tmt_state;
  if (L == S_BIT) ++l.tmt_DNS;
  if (IS_OPEN_WRMIT) {
    si(50);
    si(13);
    IS_OPEN_WRMIT = 0;
  }
  // Keep-alive: a silent line hears from the centre every minute.
  if (op.pause % 6 == 0 && l.ISPUT == snd_NO && L != S_BD && L != S_BT && l.state_rcv == rcv_NO && op.n_zn == 0)
    put_rs_s(P_LINE, CODE_KEEP_ALIVE);
  switch (L) {
    case S_BA:
      if (op.pause % 12 == 0) {
        si(50);
        si(7);
      }
      break;
    case S_BAsn:
      if (op.tmt_state == 12 || op.tmt_state == 24) {
        si(50);
        si(18);
      } else if (op.tmt_state == 36) {
        reset_numbering();
        si(50);
        si(18);
        set_state_inf(S_BA, nullptr, 1);
      }
      break;
    case S_BIT:
      if (l.tmt_DNS >= WRMIT_DNS_TICKS) {
        if (l.DNS == wt_DNS) {
          if (!test_que()) set_state_inf(S_PB, nullptr, 1);
        } else {
          back_DNS(&l);
        }
      }
      break;
    default:
      break;
  }
  // The output watchdog.
  if (l.tl > 0 && --l.tl == 0) {
    if (l.stop_rs) {
      l.stop_rs = 0;
      output_step(l, D().state_line);
    } else if (l.ISPUT == snd_DNS) {
      back_DNS(&l);
    } else if (l.ISPUT == snd_SI) {
      stop_rs_t(P_LINE);
      l.stop_rs = 1;
      l.tl = 2;
    }
  }
}

}  // namespace

RESET_ON(RESET_ROOMS, wrmit_reset);

// ---------------------------------------------------------------- the record

t_loc_wrmit* wrmit_loc(int line) {
  if (!TABLIN || line < 0 || line >= QLINES_TOTAL) return nullptr;
  auto* l = static_cast<t_loc_wrmit*>(TABLIN[line].loc_ln);
  if (!l || mem_size(l) != sizeof(t_loc_wrmit) || l->kind != LOC_WRMIT_KIND) return nullptr;
  return l;
}

void init_loc_wind() {
  DESLN& d = D();
  // A process started again on its line finds its old record: the
  // telegram it held goes back to the store, its block and messages to the
  // pool, and the record is used anew. A block of another body is given
  // back to the pool.
  t_loc_wrmit* l = wrmit_loc(P_LINE);
  if (l) {
    if (l->tr_pas) c_back(l->tr_pas, 0);
    if (l->buf) free_mem(l->buf, 221);
    free_SI_PMIT(l);
    std::memset(static_cast<void*>(l), 0, sizeof *l);
  } else {
    if (d.loc_ln && mem_size(d.loc_ln)) free_mem(d.loc_ln, 0);
    d.loc_ln = nullptr;
    l = static_cast<t_loc_wrmit*>(give_mem(sizeof(t_loc_wrmit), 0));
    if (!l) {
      t_error(64, nullptr);
      F_END();
    }
    std::memset(static_cast<void*>(l), 0, sizeof *l);
  }
  InitLocBuffers(P_LINE, l->buffers);
  l->kind = LOC_WRMIT_KIND;
  l->RNode = -1;
  l->index_i = l->route_i = 0xFFFF;
  l->op.index = l->op.route = 0xFFFF;
  d.loc_ln = l;
}

void wrmit() {
  init_loc_wind();
  DESLN& d = D();
  if (d.snp && d.snp->media == 1) initLANdesc(&d, d.snp);
  timer_start_l(P_LINE, 1);
  wind_priem();
}

// ---------------------------------------------------------------- the pump

int get_rs_wind() {
  for (;;) {
    get_rs_p();
    t_loc_wrmit& l = Lop();
    t_get_wrmit& op = l.op;
    const SIORS& e = ACT_PROC;
    if (e.sourc == EV_CMD) {
      ck_break();
      wrmit_sys_comm();
      if (!op.tmt_break) continue;
    }
    const t_stln L = D().state_line;
    if (line_event(CODE_CALL)) {
      op.tmt_break = 0;
      put_rs_s(P_LINE, CODE_ANSWER);
      continue;
    }
    const uint32_t now = zuv_now();
    if (line_event(CODE_CLEAR)) {
      put_rs_s(P_LINE, CODE_CALL);
      if (op.tmt_break == 0) {
        op.tmt_break = now;
      } else if (now - op.tmt_break > 5) {
        // The run's first time stays, so every further clear repeats this.
        line_down(l, L, true);
        clearRCV(&l);
      }
      continue;
    }
    if (op.tmt_break) {
      // Every event of a clear run is consumed; the tick's timer runs on.
      if (tick_event()) timer_start_l(P_LINE, 1);
      if (now - op.tmt_break > 5) {
        op.pause = 0;
        op.n_zn = 0;
        l.state_rcv = rcv_NO;
        line_down(l, L, false);
        op.tmt_break = 0;
      } else if (line_event(CODE_ANSWERED)) {
        op.tmt_break = 0;
      }
      continue;
    }
    if (tick_event()) {
      tick(l, L);
      continue;
    }
    if (line_event(CODE_READY) && output_step(l, L)) continue;
    if (attention_step(l, L)) continue;
    return 0;
  }
}

// ---------------------------------------------------------------- commands

void wrmit_sys_comm() {
  t_loc_wrmit& l = Lop();
  DESLN& d = D();
  const t_stln L = d.state_line;
  switch (ACT_PROC.s) {
    case 4:
      wrmit_ck_status();
      break;
    case 13:  // a new day: the numbering changes with the workstation
      if (one_of(L, {S_PB, S_BA, S_BAsn, S_BIT})) {
        if (L == S_BIT) back_if_out(l);
        si(50);
        si(18);
        if (d.snp && d.snp->status == S_BT) {
          reset_numbering();
          set_state_inf(S_BT, nullptr, 1);
          si(36);
        } else {
          set_state_inf(S_BAsn, nullptr, 1);
        }
        clearRCV(&l);
        l.op.tmt_state = 0;
      } else if (L == S_BT || L == S_BD) {
        reset_numbering();
        cont_flush_line_n(P_LINE);
      }
      break;
    case 14:
      if (one_of(L, {S_PB, S_BA, S_BAsn, S_BIT})) si(17);
      break;
    default:
      break;
  }
}

void wrmit_ck_status() {
  t_loc_wrmit& l = Lop();
  DESLN& d = D();
  const t_stln L = d.state_line;
  if (L == S_RS) return;
  switch (d.p_ck1) {
    case S_PB:
      if (L == S_BT || L == S_BD) {
        timer_start_l(P_LINE, 1);
        si(13);
        state(S_BA);
      } else if (L == S_BAsn) {
        reset_numbering();
        si(13);
        state(S_BA);
      }
      clearRCV(&l);
      break;
    case S_BD:
      if (L == S_BD) return;
      back_if_out(l);
      timer_start_l(P_LINE, 1);
      if (L == S_BAsn) reset_numbering();
      state(S_BD);
      clearRCV(&l);
      si(3);
      break;
    case S_BA:
      if (L == S_PB) {
        state(S_BA);
      } else if (L == S_BIT) {
        back_if_out(l);
        state(S_BA);
      } else if (L == S_BT || L == S_BD) {
        timer_start_l(P_LINE, 1);
        state(S_BA);
      } else if (L == S_BAsn) {
        reset_numbering();
        state(S_BA);
      }
      clearRCV(&l);
      si(50);
      si(13);
      break;
    default:
      break;
  }
}
