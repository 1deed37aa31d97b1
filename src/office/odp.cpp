// The duplex office line process: its body, private record, event pump,
// 10-second tick and system commands (see odp.h).
//
// Every wait of the process is get_rs_odp: it consumes line signals, the
// tick of the long timer (always restarted with one unit, 10 seconds),
// commands and the end of output, and hands every other event back to the
// reception (reception.cpp). All time-outs are counted in ticks.
#include <cstring>

#include "config/linestate.h"
#include "config/services.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "office/kgn.h"
#include "office/odp.h"
#include "office/office.h"
#include "office/put.h"
#include "office/si.h"
#include "platform/cp866.h"
#include "protlog/protlog.h"
#include "run/run.h"
#include "standby/standby.h"
#include "store/queues.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/linetrace.h"
#include "tables/statrec.h"
#include "telegram/counters.h"
#include "telegram/dialog.h"
#include "telegram/forming.h"
#include "telegram/lineerr.h"

int16_t IS_OPEN_OP = 1;
const char* STR_SIGNAL = "@";

// A new run starts with the opening messages still to be sent.
namespace {
void office_reset() { IS_OPEN_OP = 1; }
}  // namespace
RESET_ON(RESET_ROOMS, office_reset);

namespace {

// The test pattern of a line blocked from the console.
const char TEST_PATTERN[] =
    "\xF9\xF8\x9E\x9E\x9E\x9E\x9E\x9E\x9E\x9E\x9E\x9E\x9E\x9E\x9E\x9E\x9E\x9E"
    "\x9E\x9E\x9E\x9E\x9E\x9E\x9E\x9E\x9E\x9E\x9E\x9E\x9E\x9E\x9E\x9E";
static_assert(sizeof TEST_PATTERN == 2 + 32 + 1);

constexpr uint8_t CODE_ANSWER = 208, CODE_KEEP_ALIVE = 124, CODE_FILLER = 249, CODE_ANSWERED = 253;

DESLN& D() { return TABLIN[P_LINE]; }
t_loc_op& Lop() { return *static_cast<t_loc_op*>(TABLIN[P_LINE].loc_ln); }

void si(int n, int a = 0, int b = 0) { form_SI(n, a, b); }
void ensure_long() {
  if (!is_timer_l_on(P_LINE)) timer_start_l(P_LINE, 1);
}
void abort_tr(t_loc_op& lop) {
  if (lop.TRANS) end_put_odp(0);
}
void send_pending_si(t_loc_op& lop) {
  for (int k = 0; lop.MESS && k < 64 && put_next_mess(&lop); ++k) {}
}
// The channel numbers back to 0, saved (through the line counters).
void zero_counters() {
  put_cnt_reciver(P_LINE, 0);
  put_cnt_transmit(P_LINE, 0);
}
void reset_numbering() {
  zero_counters();
  D().st1_line = S_NULL;
}
void clear_rcv(t_loc_op& lop) {
  lop.op.pause = 0;
  lop.op.n_zn = 0;
  lop.state_rcv = rcv_NO;
}
// A command that cuts the reception short: a telegram under way is not
// taken, and the office is told so with the number it would have had, so
// that it sends it again (an ordinary telegram taken gets no answer, so
// silence would read as taken). A control group is not a telegram.
void tell_cut(const t_loc_op& lop) {
  if (lop.state_rcv != rcv_NO && lop.op.typ != tlg_KGN) si(27, ower_count_op(get_cnt_reciver(P_LINE)) + 1);
}
bool one_of(t_stln s, std::initializer_list<t_stln> states) {
  for (t_stln x : states)
    if (s == x) return true;
  return false;
}
bool line_event(uint8_t code) { return ACT_PROC.sourc == EV_LINE && ACT_PROC.s == code; }

// The line is down: a clear held for 5 seconds or more, or faults after it.
void line_down(t_loc_op& lop, t_stln L, bool tell_reception) {
  if (L == S_PB) si(6, 7);
  if (one_of(L, {S_PB, S_RPT, S_PBR, S_BP1})) {
    abort_tr(lop);
    if (tell_reception && !is_pt(&lop) && lop.state_rcv != rcv_NO) {
      si(50);
      si(7);
    }
    if (L == S_BP1) clr_cnf_R(&lop);
    set_state_inf(S_BA, " МИНУС"_866, 1);
  }
}

// The output step: the end of an output, or of an aborted one. True when
// the event is consumed.
bool output_step(t_loc_op& lop, t_stln L) {
  ensure_long();
  lop.stop_rs = 0;
  if (lop.TRANS) {
    cont_put();
    if (lop.TRANS) return true;
  }
  if (lop.MESS && put_next_mess(&lop)) return true;
  if (lop.state_put != 0) {
    init_put();
    return true;
  }
  if (L == S_RPT || (L == S_BP1 && D().st1_line == S_RPT)) {
    next_rpt_odp();
    return true;
  }
  if (L == S_BPLT && P_LINE != PR_PEREX && !lop.ISPUT) {
    put_rs_t(P_LINE, TEST_PATTERN);
    return true;
  }
  return false;
}

// The attention step; true when the event is consumed.
bool attention_step(t_loc_op& lop, t_stln L) {
  if (D().type_trans != t_out || !one_of(L, {S_PB, S_PBR, S_BP1}) || !line_event(CODE_ATTENTION))
    return false;
  ensure_long();
  if (lop.TRANS || lop.ISPUT || lop.pereboj > 0 || lop.state_put != 0) return false;
  if (D().t_odp || lop.state_rcv == rcv_NO) init_put();
  return true;
}

// The state rules of the tick; true when the test pattern was queued.
bool state_rules(t_loc_op& lop, t_stln L) {
  t_getop& op = lop.op;
  switch (L) {
    case S_PB:
    case S_RPT:
      if (lop.state_rcv == rcv_NO) {
        if (op.pause > 240) {  // 40 minutes without a telegram
          op.n_zn = 0;
          if (test_que()) {
            op.pause = 228;
            if (!lop.ISPUT) si(8);
          } else if (lop.TRANS || lop.ISPUT) {
            op.pause = 228;
          } else {
            op.pause = 0;
            set_state_inf(S_PBR, " 40МИН"_866, 1);
            si(8);
          }
        }
      } else if (is_pt(&lop) || lop.state_rcv == rcv_ZCZC || lop.state_rcv == rcv_PRZG ||
                 lop.state_rcv == rcv_CNF) {
        if (op.pause > 3) {  // 30 seconds without a character inside a telegram
          si(6, 6);
          clear_rcv(lop);
          if (L == S_RPT) abort_tr(lop);
          if (D().t_odp) set_state_inf(S_PBR, "ПАУЗА НА СБОРКЕ ТЛГ > 30 СЕК"_866, 1);
        }
      }
      break;
    case S_PBR:
      if (op.pause == 12 || op.pause == 24) si(8);
      if (op.pause == 36) {
        clear_rcv(lop);
        set_state_inf(S_BA, "ИЗ ПБР"_866, 1);
      }
      break;
    case S_BP1:
      if (op.tmt_cnf_r > 0) {
        --op.tmt_cnf_r;
        if ((op.tmt_cnf_r == 12 || op.tmt_cnf_r == 24) && get_cur_nocnf_R(&lop) > 0)
          si(38, get_cur_nocnf_R(&lop));
        if (op.tmt_cnf_r == 0) {
          abort_tr(lop);
          clear_rcv(lop);
          clr_cnf_R(&lop);
          if (D().st1_line == S_BAsn) {
            si(50);
            si(18);
            op.tmt_state = 0;
            set_state_inf(S_BAsn, " СМЕНА НУМЕРАЦИИ"_866, 1);
          } else {
            set_state_inf(S_BA, "НЕТ ЗАВЕРКИ Р"_866, 1);
          }
          D().st1_line = S_NULL;
        }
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
        set_state_inf(S_BA, "ИЗ БАСН"_866, 1);
      }
      break;
    case S_BAr: {
      const int t = op.tmt_state;
      bool at36 = t == 36;
      if (t == 6 || t == 12 || t == 18 || t == 24 || t == 30) {
        if (test_que_rocket()) {
          if (D().t_sound) put_mess_odp(999, STR_SIGNAL);
          else si(50);
          si(37);
        } else {
          at36 = true;
        }
      }
      if (at36) {
        if (D().st1_line == S_BAsn) {
          si(50);
          si(18);
          reset_numbering();
        }
        set_state_inf(S_BA, "ИЗ БАР"_866, 1);
      }
      break;
    }
    case S_BA:
      if (op.tmt_state == 36 && !is_pt(&lop)) {
        // The delayed alarm of S_BA: six minutes after the line fell into it.
        sound_start(SOUND_REQUEST, 1);
        prot_state(int16_t(P_LINE), S_BA, lop.buf_txt);
      }
      if ((is_pt(&lop) ? lop.state_rcv != int16_t(rcvPT_ZCZC) && lop.state_rcv != int16_t(rcvPT_CNF)
                       : lop.state_rcv == rcv_ZCZC || lop.state_rcv == rcv_PRZG) &&
          op.pause > 3) {
        si(6, 6);
        clear_rcv(lop);
      }
      if (op.pause % 12 == 0) {
        si(50);
        si(7);
      }
      break;
    case S_BPLT:
      if (P_LINE != PR_PEREX && !lop.ISPUT) {
        put_rs_t(P_LINE, TEST_PATTERN);
        return true;
      }
      break;
    default:
      break;
  }
  return false;
}

// The tick: every expiry of the long timer.
void tick(t_loc_op& lop, t_stln L) {
  t_getop& op = lop.op;
  timer_start_l(P_LINE, 1);
  ++op.pause;
  ++op.tmt_state;
  if (IS_OPEN_OP) {
    if (L != S_BD && L != S_BT) {
      si(50);
      si(13);
    }
    IS_OPEN_OP = 0;
  }
  // Keep-alive: a silent line hears from the centre every minute.
  if (op.pause % 6 == 0 && !lop.ISPUT && lop.state_rcv == rcv_NO && L != S_BD)
    put_rs_s(P_LINE, CODE_KEEP_ALIVE);
  ++lop.pause_put;
  if (lop.pause_put % 6 == 0 && D().type_trans != t_inp_out && L != S_BD && D().t_cnt && !lop.ISPUT) {
    put_rs_s(P_LINE, CODE_FILLER);
    lop.pause_put = 0;
  }
  if (lop.pereboj > 0) --lop.pereboj;
  const bool pattern = state_rules(lop, L);
  if (L == S_BPLT && pattern) return;
  // The output watchdog.
  if (lop.tl > 0 && --lop.tl == 0) {
    if (lop.stop_rs) {
      lop.stop_rs = 0;
      output_step(lop, D().state_line);
    } else if (lop.TRANS) {
      end_put_odp(0);
    } else if (lop.ISPUT) {
      stop_rs_t(P_LINE);
      lop.stop_rs = 1;
      lop.tl = 2;
    }
  }
}

// A working line taken out of the blocks by command 4 (S_PB or S_BA
// requested): the common moves of both.
void from_block(t_loc_op& lop, t_stln L, bool with_si7) {
  switch (L) {
    case S_BT:
      timer_start_l(P_LINE, 1);
      set_state_inf(S_BA, "ИЗ БВР"_866, 1);
      break;
    case S_BD:
      timer_start_l(P_LINE, 1);
      set_state_inf(S_BA, "ИЗ БД"_866, 1);
      break;
    case S_BAsn:
      reset_numbering();
      set_state_inf(S_BA, "ИЗ БАСН"_866, 1);
      break;
    case S_BAr:
      if (D().st1_line == S_BAsn) reset_numbering();
      set_state_inf(S_BA, "ИЗ БАР"_866, 1);
      break;
    case S_BPLT:
      if (with_si7) si(7);
      timer_start_l(P_LINE, 1);
      set_state_inf(S_BA, "ИЗ БПЛТ"_866, 1);
      break;
    default:
      break;
  }
  (void)lop;
}

}  // namespace

// ---------------------------------------------------------------- the record

t_loc_op* odp_loc(int line) {
  if (!TABLIN || line < 0 || line >= QLINES_TOTAL) return nullptr;
  auto* lop = static_cast<t_loc_op*>(TABLIN[line].loc_ln);
  if (!lop) return nullptr;
  // The size first: a smaller block of another body has no kind to read.
  const uint32_t size = mem_size(lop);
  if (size == sizeof(t_loc_op) && lop->kind == LOC_OP_KIND) return lop;
  if (size == sizeof(t_loc_pt) && lop->kind == LOC_PT_KIND) return lop;
  return nullptr;
}

t_loc_pt* pt_loc(int line) {
  t_loc_op* lop = odp_loc(line);
  return is_pt(lop) ? static_cast<t_loc_pt*>(lop) : nullptr;
}

// An office line entering S_BA: its process reports the state itself, from
// its own block (the text kept for it); a line whose process has no such
// block yet is reported at once.
int odp_state_report(int line, t_stln state, const char* text, t_stln old) {
  if (state != S_BA || old == S_BAsn) return 0;
  t_loc_op* op = odp_loc(line);
  if (!op) return 0;
  if (text) {
    strncpy(op->buf_txt, text, 15);
    op->buf_txt[15] = 0;
    op->op.tmt_state = 0;
  }
  return 1;
}
LINESTATE_HOOK(report[tln_ODP], odp_state_report);

namespace {

// A process started again on its line finds its old record: what hangs in
// it goes back, and the record is used anew. A block of another body (or
// of the other kind of office) is given back to the pool.
t_loc_op* init_loc(uint32_t size, uint16_t kind) {
  DESLN& d = D();
  t_loc_op* lop = odp_loc(P_LINE);
  if (lop && lop->kind == kind) {
    clr_cnf_R(lop);
    clr_put_odp(lop);
    std::memset(static_cast<void*>(lop), 0, size);
  } else {
    if (lop) {
      clr_cnf_R(lop);
      clr_put_odp(lop);
    }
    if (d.loc_ln && mem_size(d.loc_ln)) free_mem(d.loc_ln, 0);
    d.loc_ln = nullptr;
    lop = static_cast<t_loc_op*>(give_mem(size, 0));
    if (!lop) {
      t_error(64, nullptr);
      F_END();
    }
  }
  InitLocBuffers(P_LINE, lop->buffers);
  lop->kind = kind;
  lop->RNode = -1;
  d.loc_ln = lop;
  lop->wasRESERV = isRESERV;
  return lop;
}

void start_body() {
  DESLN& d = D();
  if (d.snp && d.snp->media == 1) initLANdesc(&d, d.snp);
  timer_start_l(P_LINE, 1);
}

}  // namespace

void init_loc_op() { init_loc(sizeof(t_loc_op), LOC_OP_KIND); }

void init_loc_pt() {
  auto* lp = static_cast<t_loc_pt*>(init_loc(sizeof(t_loc_pt), LOC_PT_KIND));
  // The running sums of the telephone office's priced telegrams go on
  // from the line's shift record.
  if (const t_stat_st* s = D().sit; s && s != SIT) {
    lp->pt.list_ptODP.full_cost = s->summa1;
    lp->pt.list_ptODP.nds_cost = s->summa_nds1;
    lp->pt.list_ptODP.nal_cost = s->summa_nal;
  }
}

void odp() {
  init_loc_op();
  start_body();
  op_priem();
}

void odp_pt() {
  init_loc_pt();
  start_body();
  pt_priem();
}

// ---------------------------------------------------------------- the pump

int get_rs_odp() {
  t_loc_op& lop = Lop();
  t_getop& op = lop.op;
  for (;;) {
    get_rs_p();
    const t_stln L = D().state_line;
    const SIORS& e = ACT_PROC;
    if (e.sourc == EV_CMD) {
      ck_break();
      op_sys_comm();
      continue;
    }
    if (line_event(CODE_CALL) || (is_pt(&lop) && line_event(CODE_ANSWERED))) {
      op.tmt_break = 0;
      put_rs_s(P_LINE, CODE_ANSWER);
      if (is_pt(&lop) && L == S_BA) {
        si(50);
        si(7);
      }
      continue;
    }
    if (line_event(CODE_CLEAR)) {
      ensure_long();
      if (!is_brk_line(P_LINE)) put_rs_s(P_LINE, CODE_KEEP_ALIVE);
      const uint32_t now = zuv_now();
      if (op.tmt_break == 0) {
        op.tmt_break = now;
        continue;
      }
      if (now - op.tmt_break < 5) continue;
      // A clear of 5 seconds or more: the line is down. The run's first
      // time stays, so every further clear of it repeats this.
      line_down(lop, L, true);
      clear_rcv(lop);
      put_rs_s(P_LINE, CODE_CALL);
      continue;
    }
    if (op.tmt_break && e.sourc == EV_LINE &&
        (e.s == 206 || e.s == 254 || e.s == 255 || e.s == CODE_ANSWERED)) {
      ensure_long();
      if (zuv_now() - op.tmt_break >= 5) {
        if (L == S_PB) si(6, 7);
        clear_rcv(lop);
        if (one_of(L, {S_PB, S_PBR, S_BP1, S_RPT})) {
          abort_tr(lop);
          if (L == S_BP1) clr_cnf_R(&lop);
          set_state_inf(S_BA, " МИНУС"_866, 1);
        }
        op.tmt_break = 0;
        put_rs_s(P_LINE, CODE_CALL);
      } else if (e.s == CODE_ANSWERED) {
        op.tmt_break = 0;
        if (L == S_RPT) {
          op.pause = 0;
          op.n_zn = 0;
        }
        continue;
      }
    }
    if (e.sourc == EV_TIMER && e.s == CODE_TIMER && lop.state_sign != 0 && put_SIGNAL()) continue;
    if (e.sourc == EV_TIMER && e.s == CODE_TIMER_L) {
      tick(lop, L);
      continue;
    }
    if (line_event(CODE_READY) && output_step(lop, L)) continue;
    if (attention_step(lop, L)) continue;
    if (L == S_BPLT) continue;
    if (e.sourc == EV_LINE &&
        (e.s == 10 || e.s == 13 || e.s == 32 || e.s == 248 || e.s == 249 || e.s == 250))
      op.tmt_break = 0;
    return 0;
  }
}

// ---------------------------------------------------------------- commands

void op_sys_comm() {
  t_loc_op& lop = Lop();
  t_getop& op = lop.op;
  DESLN& d = D();
  const t_stln L = d.state_line;
  switch (ACT_PROC.s) {
    case 3:  // a rocket waits for the line's direction
      if (!d.sign_r) break;
      if (one_of(L, {S_PB, S_PBR, S_RPT})) {
        if (is_pt(&lop) ? lop.state_rcv != int16_t(rcvPT_ZCZC) && op.prt == 0
                        : lop.state_rcv == rcv_PRZG && op.prt == 0)
          break;
        tell_cut(lop);
        send_pending_si(lop);
        abort_tr(lop);
        clear_rcv(lop);
        op.tmt_state = 0;
        op.tmt_cnf_r = 36;
        set_state_inf(S_BP1, "РАКЕТА"_866, 1);
      } else if (L == S_BA) {
        op.tmt_state = 0;
        set_state_inf(S_BAr, "ИЗ БА"_866, 1);
      } else if (L == S_BAsn) {
        op.tmt_state = 0;
        set_state_inf(S_BAr, "ИЗ БАСН"_866, 1);
        d.st1_line = S_BAsn;
      }
      break;
    case 4:
      op_ck_status();
      break;
    case 13:  // a new day: the numbering changes with the office
      // A telephone office's shift counters start the day empty.
      if (is_pt(&lop) && d.sit && d.sit != SIT) std::memset(static_cast<void*>(d.sit), 0, sizeof *d.sit);
      if (L == S_BP1) {
        si(50);
        si(18);
        d.st1_line = S_BAsn;
      } else if (L == S_BAr) {
        tell_cut(lop);
        si(50);
        si(18);
        clear_rcv(lop);
        d.st1_line = S_BAsn;
      } else if (one_of(L, {S_PB, S_BA, S_PBR, S_BAsn, S_RPT})) {
        if (L == S_RPT) abort_tr(lop);
        tell_cut(lop);
        si(50);
        si(18);
        clear_rcv(lop);
        op.tmt_state = 0;
        if (d.snp && d.snp->status == S_BT) {
          reset_numbering();
          set_state_inf(S_BT, ERR_LINE_BT, 1);
          si(36);
        } else {
          set_state_inf(S_BAsn, "СМЕНА НУМЕРАЦИИ"_866, 1);
        }
      } else if (L == S_BT || L == S_BD) {
        reset_numbering();
      }
      break;
    case 14:
      if (one_of(L, {S_PB, S_BA, S_BP1, S_PBR, S_BAsn, S_BAr, S_RPT})) si(17);
      break;
    case 15:
      if (one_of(L, {S_PB, S_BA, S_BAsn, S_BAr, S_RPT})) si(35);
      break;
    case 34:
      OdpCkRestart();
      break;
    case 35:
      OdpCkSbros();
      break;
    default:
      break;
  }
}

void op_ck_status() {
  t_loc_op& lop = Lop();
  t_getop& op = lop.op;
  DESLN& d = D();
  const t_stln L = d.state_line;
  switch (d.p_ck1) {
    case S_PB:
      ensure_long();
      if (L == S_BP1 || L == S_RS) return;
      from_block(lop, L, true);
      op.pause = 0;
      op.n_zn = 0;
      if (L != S_PB) {
        si(50);
        si(13);
      }
      break;
    case S_BA:
      ensure_long();
      if (L == S_BP1 || L == S_RS) return;
      abort_tr(lop);
      if (one_of(L, {S_PB, S_PBR, S_RPT})) set_state_inf(S_BA, ERR_LINE_DISP, 1);
      else from_block(lop, L, false);
      op.pause = 0;
      op.n_zn = 0;
      si(50);
      si(13);
      break;
    case S_BD:
      ensure_long();
      if (!is_timer_on(P_LINE)) timer_start_n(P_LINE, 1);
      if (L == S_BP1) {
        op.tmt_state = 34;
        op.tmt_cnf_r = 1;
        if (is_pt(&lop)) lop.was_pereboj = 0;
        return;
      }
      send_pending_si(lop);
      abort_tr(lop);
      timer_start_l(P_LINE, 1);
      if (L == S_BAsn || (L == S_BAr && d.st1_line == S_BAsn)) reset_numbering();
      set_state_inf(S_BD, ERR_LINE_DISP, 1);
      clear_rcv(lop);
      si(3);
      break;
    case S_BT:
      if (!one_of(L, {S_PB, S_BA, S_PBR, S_RPT, S_BPLT, S_BP1, S_BAsn, S_BAr})) return;
      if (L == S_BAsn) zero_counters();
      if (one_of(L, {S_BP1, S_BAsn, S_BAr}) && d.st1_line == S_BAsn) reset_numbering();
      send_pending_si(lop);
      abort_tr(lop);
      set_state_inf(S_BT, ERR_LINE_BT, 1);
      clear_rcv(lop);
      si(36);
      break;
    case S_BPLT:
      if (!one_of(L, {S_PB, S_BD, S_BA, S_PBR, S_RPT, S_BAsn})) return;
      if (L == S_BAsn) zero_counters();
      abort_tr(lop);
      set_state_inf(S_BPLT, "Блокировка от пульта"_866, 1);
      clear_rcv(lop);
      si(26);
      break;
    default:
      break;
  }
}

void OdpCkSbros() {
  t_loc_op& lop = Lop();
  DESLN& d = D();
  ensure_long();
  if (d.state_line == S_BP1) {
    lop.op.tmt_state = 34;
    lop.op.tmt_cnf_r = 1;
    return;
  }
  abort_tr(lop);
  if (d.state_line == S_BAsn || (d.state_line == S_BAr && d.st1_line == S_BAsn)) reset_numbering();
  if (d.state_line != S_BD) {
    d.state_line_priv = d.state_line;
    set_state_inf(S_BD, lop.wasRESERV ? "" : "Перевод ФЕЖ в тестовый режим"_866, 1);
  }
  clear_rcv(lop);
}

void OdpCkRestart() {
  t_loc_op& lop = Lop();
  DESLN& d = D();
  if (d.state_line == S_PB) return;
  ensure_long();
  if (d.state_line_priv == S_BD) {
    if (d.state_line != S_BD) set_state(S_BD, 1);
    return;
  }
  if (d.state_line_priv == S_BT) {
    set_state_inf(S_BT, "Перевод ФЕЖ в рабочий режим"_866, 1);
    return;
  }
  if (d.state_line != S_BA) set_state_inf(S_BA, "Перевод ФЕЖ в рабочий режим"_866, 1);
  lop.op.pause = 0;
  lop.op.n_zn = 0;
  si(50);
  si(13);
}
