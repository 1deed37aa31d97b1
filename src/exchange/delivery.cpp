// The exchange delivery line: an operator-style position reached through the
// circuit exchange. Telegrams waiting for its direction are delivered by
// dialling the position, checking its answer-back (against the configured
// one on a line that checks it) before and after the text, and sending with
// the operator-line output services; a crypt telegram goes between two
// readiness handshakes. A position that calls the centre is answered, its
// answer-back taken, and it runs the operator command dialog, in which it
// may hand in telegrams and switch crypt input on and off.
#include <cstdio>
#include <string>

#include "config/linestate.h"
#include "config/services.h"
#include "exchange/connect.h"
#include "exchange/exchange.h"
#include "exchange/line.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/mtk2.h"
#include "lines/rsl.h"
#include "platform/cp866.h"
#include "position/opline.h"
#include "position/opout.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/dialog.h"
#include "telegram/edit.h"
#include "telegram/input.h"
#include "telegram/lineerr.h"
#include "telegram/locln.h"
#include "telegram/oprecords.h"
#include "telegram/passport.h"
#include "trunk/mag.h"
#include "trunk/trunk.h"

namespace {

constexpr int CODE_ANSWER = 208;
const std::string RUS(1, '\xFA');
const std::string BUFKR = "\n\rВВЕДИТЕ КРИПТ"_866;
const std::string BUFEKR = "\n\rКОНЕЦ ПРИЕМА КРИПТА"_866;
const std::string BUFOWER = "\n\r" + RUS + "ДЛИHАТЛГ ПPЕВЫШАЕТ ДОПУСТИМУЮ"_866;

// Both accessors look the record up through P_LINE on each call. L() dereferences loc_ln, so
// init_loc_ln() has to run before anything here uses it.
DESLN& D() { return TABLIN[P_LINE]; }
t_locln& L() { return *static_cast<t_locln*>(D().loc_ln); }
bool in(int r, std::initializer_list<int> set) {
  for (int x : set)
    if (r == x) return true;
  return false;
}

// The position's answer-back into auto_ans; on a line that checks it, it
// must be the configured one.
logical ao_given() {
  // The answer-back received overwrites auto_ans even when the check then fails. dil_put() relies
  // on this value for its second comparison after the text.
  DESLN& d = D();
  if (!get_ao(P_LINE, d.auto_ans)) return FALSE;
  return !d.t_chk_ao || check_ao(int16_t(P_LINE), d.auto_ans);
}

// Ends crypt input together with the sign_ss mark. proc_ckk() calls it after each delivery or
// call, so a crypt mode left on by one call does not carry over to the next.
void log_break() {
  L().sign_ss = FALSE;
  L().kript = 0;
}

void notice(int type) {
  if (STB_DISP) f0_dns(type, P_LINE, STB_DISP->num);
}

void err_comm() {
  notice(4);
  put_break();
}
void BD_comm() {
  log_break();
  set_state_inf(S_BD, ERR_LINE, TRUE);
  notice(2);
  put_break();
}

// Takes the state asked for from p_ck1. A state other than S_PB or S_BD, or the one already set,
// changes nothing and leaves the connection up.
void ck_status() {
  DESLN& d = D();
  const int st = d.p_ck1;
  if ((st != S_PB && st != S_BD) || st == d.state_line) return;
  if (st == S_BD) log_break();
  ERR_LINE = ERR_LINE_DISP;
  set_state_inf(t_stln(st), ERR_LINE, TRUE);
  put_break();
}

// Carries out the pending command in num_ck: 4 changes the state, 10 to 12 are counted and break
// the connection. num_ck is zeroed at the end for other codes too, otherwise the callers that test
// it would stop again on the same command.
void sys_comm() {
  DESLN& d = D();
  const int ck = d.num_ck;
  if (ck == 4) ck_status();
  else if (ck >= 10 && ck <= 12) f0_count(ck), put_break();
  d.num_ck = 0;
}

void ower_comm() {
  const int r = put_comm(P_LINE, BUFOWER.c_str(), 0, 0);
  if (r == 1 || r == 4) return err_comm();
  if (r == 11) return sys_comm();
  put_break();
}

// The position is dialled through the exchange: the category of the
// line's direction, then its number.
logical put_connect(const t_pascom* p) {
  char number[24];
  // For route 12 and index 34 the number is the category character followed by 12034.
  std::snprintf(number, sizeof number, "%c%ld", getCharCtgStb(D().snp), long(p->route) * 1000 + p->index);
  int kol = 0;
  return n_number(D().snp ? D().snp->hard : t_hard(0), number, &kol) == 4;
}

// The telegram is already delivered and destroyed here, so a failed closing handshake is not
// reported as an error: whatever is not 11 becomes 17, a plain break in proc_put().
int end_kript() {
  const int r = put_end_kript(TRUE);
  return r == 11 ? 11 : 17;
}

// Gives 2 when nothing waits or the telegram went out, 11 for a pending command, 17 for a plain
// break, 4 when the telegram went back to the store; other codes come from the output services.
int dil_put() {
  DESLN& d = D();
  t_locln& l = L();
  t_pascom* p = d.type_trans == t_inp ? nullptr : c_give_at();
  if (!p) return 2;
  if (!c_give_ed(p)) {
    c_back(p, 0);
    return 17;
  }
  l.tr_pas = p;
  l.tr_comm = nullptr;
  l.state_dil = 10;
  // Used where the text was not sent or not confirmed. The line lets go of the passport before the
  // store takes it back.
  auto give_back = [&](int r) {
    l.tr_pas = nullptr;
    c_back(p, 0);
    return r;
  };
  if (!put_connect(p) || !ao_given()) return give_back(4);
  // Type 1 is tested first, so such a telegram goes through put_comm_BHC() even with category 1.
  const bool crypt = p->type != 1 && p->ctg == 1;
  const int r = p->type == 1 ? put_comm_BHC(p) : crypt ? put_comm_kript(p, TRUE) : put_comm_comm(p);
  if (r != 2) {
    l.tr_pas = nullptr;
    // For crypt, 1 and 4 become 20, so proc_put() puts the line into S_BD through BD_comm()
    // instead of only reporting an error.
    if (crypt) return in(r, {1, 4, 20}) ? 20 : r;
    return r;
  }
  char again[24] = {};
  // Compared with the answer-back taken before the text, not with the configured one, so it also
  // guards lines without the check. A difference means the text may have reached another position,
  // and the telegram is given back.
  if (!get_ao(P_LINE, again) || std::string(again) != d.auto_ans) return give_back(4);
  std::snprintf(p->auto_ans_tr, sizeof p->auto_ans_tr, "%s", d.auto_ans);
  form_tr_stat(p);
  form_tr_pas(p);
  out_jour_owt(p);
  // The pointer is cleared before c_destroy(), and the records above are formed while the passport
  // still exists.
  l.tr_pas = nullptr;
  c_destroy(p);
  if (crypt) return end_kript();
  return d.num_ck ? 11 : 2;
}

void proc_put() {
  // S_PBR is turned into S_PB before sending; in other states the request is ignored without a
  // break.
  if (D().state_line == S_PBR) set_state(S_PB, TRUE);
  else if (D().state_line != S_PB) return;
  const int r = dil_put();
  if (r == 1 || r == 4) return err_comm();
  if (r == 3 || r == 15) return err_comm();
  if (r == 11) return sys_comm();
  if (r == 20) return BD_comm();
  put_break();
}

// Gives 2 at the first valid character, 9 on a clear, 11 on a command and 17 when the timer runs
// out. Other timer events are skipped, and the timer is stopped on every exit but its own expiry.
int wait_first() {
  timer_start_l(P_LINE, 60);
  for (;;) {
    get_rs_p();
    const SIORS& e = ACT_PROC;
    if (e.sourc == EV_CMD) {
      timer_end_l(P_LINE);
      ck_break();
      return 11;
    }
    if (e.sourc == EV_TIMER) {
      if (e.s == CODE_TIMER_L) return 17;
      continue;
    }
    if (e.sourc != EV_LINE) continue;
    if (e.s == CODE_CLEAR) {
      timer_end_l(P_LINE);
      return 9;
    }
    if (valid_ascii_p(uint8_t(e.s))) {
      timer_end_l(P_LINE);
      return 2;
    }
  }
}

int get_commands() {
  t_locln& l = L();
  for (;;) {
    start_get_comm();
    set_st_null();
    int r = wait_first();
    if (r != 2) return r;
    l.state_dil = 1;
    r = read_rc_comm();
    if (r == 1 || r == 17) return 17;
    if (in(r, {5, 8, 11, 33})) return r;
    // The command is still analysed after -1; only the end mark is reset.
    if (r == -1) l.sign_end = 0;
    const int cls = analiz_comm(P_LINE);
    if (cls == 4 || cls == 5) {
      // Class 4 switches crypt input on, class 5 off. The mode is set before its announcement goes
      // out, and the loop then waits for the next command without put_result_comm().
      l.kript = cls == 4 ? 1 : 0;
      const int w = put_comm(P_LINE, (cls == 4 ? BUFKR : BUFEKR).c_str(), 0, 0);
      if (in(w, {1, 4, 11})) return w;
      continue;
    }
    r = put_result_comm();
    if (in(r, {1, 4, 5, 11, 17, 33})) return r;
    if (D().num_ck) return 11;
  }
}

void state_PB() {
  set_st_null();
  const int i = put_inf(8);
  if (i == 1 || i == 4) return err_comm();
  if (i == 11 || D().num_ck) return sys_comm();
  // Codes not listed, such as 17 after a silent wait, break the connection without a notice.
  switch (get_commands()) {
    case 1: case 4: case 33: case 3: case 15: err_comm(); break;
    case 8: ower_comm(); break;
    case 9: log_break(), put_break(); break;
    case 11: sys_comm(); break;
    case 20: BD_comm(); break;
    default: put_break(); break;
  }
}

void proc_dil() {
  // In S_BD the caller is identified without a check, gets put_inf(5) and is cut off; only S_PB
  // leads to the command dialog. In S_RS nothing is sent and no break is made here.
  switch (D().state_line) {
    case S_RS: break;
    case S_BD:
      if (!get_ao(P_LINE, D().auto_ans)) return put_break();
      if (put_inf(5) == 11 || D().num_ck) return sys_comm();
      put_break();
      break;
    case S_PB:
      if (!ao_given()) return err_comm();
      state_PB();
      break;
    default: put_break(); break;
  }
}

}  // namespace

// Endless process body: an attention event starts a delivery, a call event is answered and served.
// Both run to their end inside the loop, so the line does one thing at a time.
void proc_ckk() {
  put_break();
  init_loc_ln();
  proc_wait_start_zuv();
  for (;;) {
    get_rs_p();
    const SIORS e = ACT_PROC;
    if (e.sourc == EV_CMD) {
      ck_break();
      sys_comm();
      continue;
    }
    if (e.sourc != EV_LINE) continue;
    if (e.s == CODE_ATTENTION) {
      proc_put();
      log_break();
    } else if (e.s == CODE_CALL) {
      put_rs_s(P_LINE, CODE_ANSWER);
      pause(P_LINE, 1);
      proc_dil();
      log_break();
    }
    // A command noted during a delivery or dialog is carried out before the next event is awaited.
    if (D().num_ck) sys_comm();
  }
}
