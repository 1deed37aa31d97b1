// The connection through the exchange. On the calling side: the called
// direction of the number (with the weekday alternative and the bypasses),
// the hunt for a free line of it (cyclic or fixed, forwards or backwards,
// outgoing lines first, incoming-only lines never), the call-out asked of
// that line's process (commands 20 and 21) and the outcome told to the
// caller as a service signal; then the call record and the conversation or
// service of the number (ckk_call). On the called side: the call of the
// subscriber, or the dialling of the number through the far exchange
// (n_number, also used by the deliveries through the exchange).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/linestate.h"
#include "exchange/config.h"
#include "exchange/connect.h"
#include "exchange/line.h"
#include "exchange/number.h"
#include "exchange/records.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/mtk2.h"
#include "lines/rsl.h"
#include "platform/cp866.h"
#include "store/route.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "telegram/dialog.h"

namespace {

DESLN& D() { return TABLIN[P_LINE]; }
// The line's own call data, cast from the untyped `loc_ln` without a test, so it must be set
// before anything here runs on the line.
t_locln_ab& L() { return *static_cast<t_locln_ab*>(D().loc_ln); }

// Also the test for "no partner": a `line_corr` of -1 fails it.
bool valid_line(int l) { return TABLIN && l >= 0 && l < QLINES; }

// The board command of a timed signal: 44, 118 or 119, the time in units
// of 5 ms as two 7-bit bytes.
void board_time(int line, uint8_t kind, int ms) {
  // Whole units only, the rest is dropped: 200 ms gives 40, sent as 0 and 40; 1000 ms gives 200,
  // sent as 1 and 72. From 16384 units on the high byte wraps.
  const int t = ms / 5;
  put_rs_byte(line, 44);
  put_rs_byte(line, kind);
  put_rs_byte(line, uint8_t(t / 128 % 128));
  put_rs_byte(line, uint8_t(t % 128));
}

// The board command 43, 118 and one more byte.
void board_set(int line, uint8_t b) {
  put_rs_byte(line, 43);
  put_rs_byte(line, 118);
  put_rs_byte(line, b);
}

// Network and category pairs that may not be connected; the category is the first character of the
// dialled number, here a digit character, not a value.
bool cat_refused(const STB_ROUTE* r, char ctg) {
  return (r->net == net_AT && ctg == '6') || (r->net == net_TX && ctg == '2');
}

bool has_lines(const STB_ROUTE* r) { return r->line1 != -1 && r->kline >= 1; }

// The direction of a six-digit index in the subscriber network.
STB_ROUTE* direction_of(int32_t ind) {
  // `route_kk_at` takes a number with its category in front, so the index is padded to six digits
  // behind a 2: 1234 becomes 2001234.
  char n[16];
  std::snprintf(n, sizeof n, "2%06ld", long(ind));
  return route_kk_at(n);
}

// A trunk direction that sends at most three digits. The difference matters when its line gives no
// connection: `connect_abat_req` then returns s_DER instead of s_NC, which ends the hunt rather
// than moving it to the next line.
bool small_exchange(const STB_ROUTE* r) { return r && r->type == kk_KMG && r->Q_N_OUT <= 3; }

// Waits of n_number: what ended it (or 0 to wait on).
enum Wait { W_ON = 0 };

}  // namespace

logical isSubStantionStb(const STB_ROUTE* stb) { return small_exchange(stb); }
logical isSubStantionLine(int line) { return valid_line(line) && small_exchange(TABLIN[line].snp); }

// Asks the process of `line` to call out and waits for its answer, the caller's clear, a state
// command or the timer. Runs in the caller's process, so P_LINE is the calling line throughout.
t_sys_sig connect_abat_req(int line) {
  t_locln_ab& m = L();
  DESLN& to = TABLIN[line];
  // The called side dials from its answer-back field, which holds 20
  // characters: a longer number is cut there.
  if (to.auto_ans) std::snprintf(to.auto_ans, 21, "%.20s", m.NUMBER);
  // The caller's line number goes with the command, so that the called process knows whom to
  // answer.
  send_yk(line, CKK_CALL_OUT, int16_t(P_LINE), 0);
  const int wait = to.snp && to.snp->wt_cnct ? to.snp->wt_cnct : 10;
  timer_start_n(P_LINE, int16_t(wait));
  for (;;) {
    get_rs_ckk();
    // The caller gave up: the called line is cleared too, or it would go on calling for nobody.
    if (ckk_line_ev(CODE_CLEAR)) {
      send_yk(line, CKK_CHAR, CODE_CLEAR, int16_t(P_LINE));
      return s_BRK_INP;
    }
    if (test_status()) return s_DER;
    // The second word of the answer names the line that sent it. A late answer of a line given up
    // earlier in the hunt does not match and is passed over.
    if (ckk_command(CKK_CALL_ANSWER) && int16_t(ACT_PROC.p.inf[1]) == line) {
      const t_sys_sig r = t_sys_sig(int16_t(ACT_PROC.p.inf[0]));
      // Leaves the loop instead of returning, so that a refusal and a timeout share the
      // small-exchange choice at the end.
      if (r == s_NC) break;
      m.line_corr = int16_t(line);
      return r;
    }
    if (ckk_timer_ev(CODE_TIMER)) {
      send_yk(line, CKK_CHAR, CODE_CLEAR, int16_t(P_LINE));
      break;
    }
  }
  return isSubStantionLine(line) ? s_DER : s_NC;
}

namespace {

// The hunt over the lines of a direction that can take the call.
t_sys_sig hunt(STB_ROUTE* r, bool* busy_seen) {
  if (!has_lines(r)) return s_NC;
  int chain[RS_MAXLINES];
  int n = 0;
  // The lines of a direction are a linked list. The count `kline` bounds the walk, which also ends
  // a list that runs in a circle.
  for (int l = r->line1; l >= 0 && l < QLINES && n < r->kline; l = TABLIN[l].next_ln_pr) chain[n++] = l;
  if (n == 0) return s_NC;
  const bool back = r->srch_cnl;
  // `cur_line` is a position in the chain, not a line number; one left outside the chain starts
  // again from 0.
  int pos = r->cur_line;
  if (pos < 0 || pos >= n) pos = 0;
  // A fixed hunt starts at its end of the chain, a cyclic one next to the last position. With 4
  // lines and `cur_line` 1, forwards tries 2, 3, 0, 1 and backwards 0, 3, 2, 1.
  if (back) pos = r->how_srch ? n - 1 : (pos + n - 1) % n;
  else pos = r->how_srch ? 0 : (pos + 1) % n;
  // Both passes start from the same position. Incoming-only lines match neither, so they are never
  // seized.
  for (t_type_trans pass : {t_out, t_inp_out}) {
    for (int k = 0; k < n; ++k) {
      const int at = back ? (pos - k + n) % n : (pos + k) % n;
      // Stored for skipped lines too: the next cyclic hunt goes on from the line where this one
      // ended.
      r->cur_line = int16_t(at);
      const int l = chain[at];
      const DESLN& d = TABLIN[l];
      if (d.type_trans != pass) continue;
      if (d.state_line != S_PB && d.state_line != S_PBR) continue;
      if (d.busy) {
        *busy_seen = true;
        continue;
      }
      // Set before the request, because on s_BRK_INP the callers of `connect_abat` clear whatever
      // line stands here.
      L().line_corr = int16_t(l);
      const t_sys_sig res = connect_abat_req(l);
      // A state command to the caller's own line also comes back as s_DER, which on a subscriber
      // direction would otherwise lead on to the next line.
      if (test_status()) return res;
      // Another line is tried after s_NC, or after s_DER from a subscriber; s_DER from an exchange
      // is final.
      if (res == s_NC || (res == s_DER && r->type == kk_AB)) continue;
      return res;
    }
  }
  return s_NULL;  // both passes found no line
}

}  // namespace

// Finds the direction of `number` (category first) and hunts it, moving between three steps: LOOP
// tests the direction in `cur`, BYPASS picks a replacement, FINAL gives the refusal. s_DF means
// connected.
t_sys_sig connect_abat(const char* number) {
  // A service number of the centre counts as connected at once, with no line taken; `ckk_call`
  // runs the service afterwards.
  if (test_sys_number(number + 1) >= 0) return s_DF;
  STB_ROUTE* dialled = route_kk_at(number);
  if (!dialled) return s_NP;
  if (dialled->pr_NCH) return s_NCH;
  const char ctg = number[0];
  if (cat_refused(dialled, ctg)) return s_NA;
  // `cur` is the direction being tried; the bypasses are taken from `dialled` throughout, even
  // after `cur` has moved to an alternative.
  STB_ROUTE* cur = dialled;
  bool via_bypass = false, weekday_done = false;
  // Each bypass and the weekday alternative are used at most once, which is what ends the loop.
  bool tried[2] = {false, false};
  enum { LOOP, BYPASS, FINAL } next = LOOP;
  for (;;) {
    if (next == LOOP) {
      if (cur->type != kk_AB && cur->type != kk_KMG) return via_bypass ? s_ABS : s_NP;
      if (cur->status == S_PB && !(cur->pr_AVR && !cur->obxBD)) {
        bool busy = false;
        const t_sys_sig r = hunt(cur, &busy);
        if (r != s_NULL) return r;
        // For a subscriber there is no bypass after a failed hunt: s_OCC if at least one usable
        // line was busy, else s_DER.
        if (cur->type == kk_AB) return busy ? s_OCC : s_DER;
        const bool bypass_dir = (dialled->obxod.npr_obx[0] > 0 || dialled->obxod.npr_obx[1] > 0);
        if (bypass_dir && !(tried[0] && tried[1])) {
          next = BYPASS;
          continue;
        }
        return s_NC;
      }
      if (cur->status == S_PB || cur->status == S_BD) {
        next = BYPASS;
        continue;
      }
      if (cur->status == S_BT && !weekday_done) {
        weekday_done = true;
        // The weekday alternative of a blocked direction; an index of -1 or a network of 0 means
        // there is none for today.
        const SBL_TIM* e = cur->blt ? &cur->blt->bl_tim[get_week_day()] : nullptr;
        if (!e || e->obx == -1 || e->net == 0) {
          next = FINAL;
          continue;
        }
        STB_ROUTE* alt = direction_of(e->obx);
        if (!alt) return s_ABS;
        if (cat_refused(alt, ctg)) return s_NA;
        cur = alt;
        continue;
      }
      next = FINAL;
      continue;
    }
    if (next == BYPASS) {
      const SAVR_OBX& o = dialled->obxod;
      STB_ROUTE* found = nullptr;
      // Stops at the first usable bypass and leaves the second untried, so that a later return
      // here, when the first has no free line, can still take it.
      for (int k = 0; k < 2 && !found; ++k) {
        if (tried[k]) continue;
        tried[k] = true;
        const int np = o.npr_obx[k];
        if (np >= 1 && np < MAX_QNAPR && TB_NAPR[np]) {
          STB_ROUTE* b = TB_NAPR[np];
          if (b->status == S_PB && has_lines(b)) found = b;
        } else if (o.ind_obx[k] > 0 && o.net_obx[k]) {
          STB_ROUTE* b = direction_of(o.ind_obx[k]);
          if (b && b->status == S_PB) {
            if (cat_refused(b, ctg)) return s_NA;
            found = b;
          }
        }
      }
      if (found) {
        cur = found;
        via_bypass = true;
        next = LOOP;
        continue;
      }
      if (cur->status == S_PB) return s_DER;
      next = FINAL;
    }
    // The final test.
    if (cur->status == S_PB) return cur->type == kk_AB || small_exchange(cur) ? s_DER : s_NC;
    return s_ABS;
  }
}

namespace {

// The pause and the 208 of a connected call (or one ended by either side);
// 12 when the board does not confirm the caller's signal.
t_sys_sig after_connect(t_sys_sig r) {
  const STB_ROUTE* me = D().snp;
  if (me && me->wMinTmDF) {
    // With both category and number taken as impulses the leading signal is left out and the timed
    // signal is of kind 119 instead of 118.
    const bool both = me->pr_Imp_ICtg && me->pr_Imp_INmb;
    if (!both) put_rs_s(P_LINE, CKK_ANSWERED);
    board_time(P_LINE, both ? 119 : 118, me->wMinTmDF);
    if (!wait_FP_ckk(10)) return s_BRK_OUT;
  }
  put_rs_s(P_LINE, CKK_ANSWERED);
  const int partner = L().line_corr;
  // The pause is made only when neither end of the call is such a line; a service call has no
  // partner to test.
  if (!isAT_ROUTE_LOC_LINE(P_LINE) && !(partner >= 0 && isAT_ROUTE_LOC_LINE(partner)))
    ckk_pause_ms(6 * 55);
  return r;
}

}  // namespace

t_sys_sig connect_number(t_locln_ab* loc) {
  if (loc->SRV == ts_SXEM) return connect_number_sxm(loc);
  if (loc->SRV != ts_NO && loc->SRV != ts_CALL && loc->SRV != ts_SOKR) return s_BRK_INP;
  t_sys_sig r = connect_abat(loc->NUMBER);
  // `connect_abat_req` hands on an s_BRK_INP answered by the called process without clearing that
  // line, so it is done here.
  if (r == s_BRK_INP && loc->line_corr != -1) send_yk(loc->line_corr, CKK_CHAR, CODE_CLEAR, int16_t(P_LINE));
  const STB_ROUTE* me = D().snp;
  if (r == s_DF || r == s_BRK_INP || r == s_BRK_OUT) {
    r = after_connect(r);
  } else if (r == s_OCC && D().type_line == kk_KMG && !(me && me->pr_BSY)) {
    // Busy towards an exchange is told by timed signals instead of text: kind 118 for 200 ms (40
    // units), then, after the wait for the board, kind 119 for 10 ms (2 units).
    board_time(P_LINE, 118, 40 * 5);
    wait_FP_ckk(10);
    board_time(P_LINE, 119, 2 * 5);
  } else {
    ckk_out_sign(r, loc->NUMBER[0]);
  }
  const int partner = loc->line_corr;
  // The wait set to wTX_GA_G is kept only for a partner in net_TX or net_CA; a partner in another
  // network, or without a direction, ends it.
  if (r == s_DF && partner >= 0 && valid_line(partner) && loc->wait_num_TX == wTX_GA_G) {
    const STB_ROUTE* pr = TABLIN[partner].snp;
    if (!pr || (pr->net != net_TX && pr->net != net_CA)) loc->wait_num_TX = wTX_Null;
  }
  return r;
}

// Calls the members one after another, reusing NUMBER, LOC_NUMBER and `line_corr` for each; the
// connected lines are kept in `line_sxm`. The entries of `line_sxm` must be -1 on entry, since the
// clearing loop below also reads those of members not yet called.
t_sys_sig connect_number_sxm(t_locln_ab* loc) {
  int connected = 0;
  const STB_ROUTE* me = D().snp;
  const int members = loc->k_nmb_sxm < 30 ? loc->k_nmb_sxm : 30;
  for (int j = 0; j < members; ++j) {
    std::snprintf(loc->NUMBER, sizeof loc->NUMBER, "2%06ld", long(loc->mbm_sxm[j]));
    std::snprintf(loc->LOC_NUMBER, sizeof loc->LOC_NUMBER, "%s", loc->NUMBER);
    // Otherwise a member that takes no line would leave the previous member's line here, to be
    // cleared by mistake.
    loc->line_corr = -1;
    const t_sys_sig r = connect_abat(loc->NUMBER);
    if (r == s_BRK_INP) {
      if (loc->line_corr != -1) send_yk(loc->line_corr, CKK_CHAR, CODE_CLEAR, int16_t(P_LINE));
      for (int k = 0; k < members; ++k)
        if (loc->line_sxm[k] != -1) send_yk(loc->line_sxm[k], CKK_CHAR, CODE_CLEAR, int16_t(P_LINE));
      return s_BRK_INP;
    }
    // s_BRK_OUT gets the same signals as a connection but is not counted as one.
    if (r == s_DF || r == s_BRK_OUT) {
      if (r == s_DF) {
        ++connected;
        loc->line_sxm[j] = loc->line_corr;
      }
      if (me && me->wMinTmDF) {
        const bool both = me->pr_Imp_ICtg && me->pr_Imp_INmb;
        if (!both) put_rs_s(P_LINE, CKK_ANSWERED);
        board_time(P_LINE, both ? 119 : 118, me->wMinTmDF);
        if (!wait_FP_ckk(10)) continue;
      }
      put_rs_s(P_LINE, CKK_ANSWERED);
      // The text goes to the member's line as character commands. The cast through uint8_t keeps
      // the Cyrillic bytes above 127 from turning negative.
      if (r == s_DF)
        for (const char* c = "\r\nCХЕМА !\r\n"_866; *c; ++c)
          send_yk(loc->line_corr, CKK_CHAR, int16_t(uint8_t(*c)), int16_t(P_LINE));
      continue;
    }
    char text[40];
    form_sys_sxm_sign_err(r, loc->NUMBER + 1, text);
    for (const char* c = text; *c; ++c) put_rs_s(P_LINE, uint8_t(*c));
    put_rs_byte(P_LINE, 32);
    wait_FP_ckk(10);
  }
  // One connected member is enough for the call to go on.
  return connected ? s_DF : s_BRK_OUT;
}

// ---- the called side ------------------------------------------------------------

t_sys_sig proc_abat_inp_ab() {
  DESLN& d = D();
  if (d.state_line == S_BT || d.state_line == S_BD) return s_ABS;
  if (d.state_line != S_PB && d.state_line != S_CB) return s_DER;
  put_rs_s(P_LINE, CODE_CALL);
  timer_start_n(P_LINE, int16_t(d.snp ? GetTmtCnfReq(P_LINE) : 5));
  for (;;) {
    get_rs_ckk();
    if (ckk_line_ev(CKK_FAR_ANSWER)) return s_DF;
    // A call from the far end while waiting is met by calling again; the timer is not restarted,
    // so this cannot prolong the wait.
    if (ckk_line_ev(CODE_CALL)) put_rs_s(P_LINE, CODE_CALL);
    if (test_status()) return s_DER;
    if (ckk_timer_ev(CODE_TIMER)) {
      // No answer: the line sends itself into restore, where it is probed until it works. Not sent
      // when it is there already.
      if (D().state_line != S_CB) send_yk(P_LINE, CKK_STATE, S_CB, 0);
      return s_DER;
    }
  }
}

t_sys_sig proc_abat_inp_mag() {
  DESLN& d = D();
  t_locln_ab& m = L();
  const STB_ROUTE* r = d.snp;
  if (r && r->net == net_CA && (r->net_ctg_o == 1 || r->net_ctg_o == 2 || r->net_ctg_o == 6) && d.auto_ans)
    d.auto_ans[0] = char('0' + r->net_ctg_o);
  int kol = 0;
  const int res = n_number(r ? r->hard : t_hard(0), d.auto_ans ? d.auto_ans : "", &kol);
  m.t_break = 0;
  // 4 is an answer, 6 a refusal and 7 an answer before the proceed-to-select. 7 and all the
  // remaining results send the line into restore.
  if (res == 4) {
    if (d.state_line == S_PBR || d.state_line == S_CB) set_state_line(P_LINE, S_PB, "Восстановление связи"_866, TRUE);
    return s_DF;
  }
  if (res == 6) {
    board_set(P_LINE, 16);
    wait_FP_ckk(10);
    return s_OCC;
  }
  if (res == 7) {
    m.t_break = 1;
    send_blk_kmg(CKK_BLOCK);
  }
  send_yk(P_LINE, CKK_STATE, S_CB, int16_t(res == 7 ? '#' : '%'));
  return s_NC;
}

t_sys_sig proc_abat_inp() { return D().type_line == kk_AB ? proc_abat_inp_ab() : proc_abat_inp_mag(); }

namespace {

// The waits of the dialling: 0 to wait on, else the result of n_number.
// `stage` 0 before the selection, 1 during it, 2 for the answer.
int dial_event(int stage) {
  if (test_status()) return 1;
  if (ckk_command(CKK_CHAR) && ACT_PROC.p.inf[0] == CODE_CLEAR) return 3;
  if (ckk_line_ev(CODE_CALL) || ckk_line_ev(CODE_CLEAR)) return 3;
  if (ckk_line_ev(CKK_REFUSED)) return 6;
  if (ckk_timer_ev(CODE_TIMER) || ckk_timer_ev(CODE_TIMER_L)) return stage == 0 ? 1 : 2;
  // Before the selection an answer is not accepted here; the seizure loop of `n_number` makes it
  // result 7.
  if (stage > 0 && ckk_line_ev(CKK_FAR_ANSWER)) return 4;
  return W_ON;
}

// Waits for the code `want` (or a next-digit request 244 answered by the
// raw byte 75 when `answer_244`); the result, or 0 when it came.
int dial_wait(uint8_t want, int stage, bool answer_244 = false) {
  for (;;) {
    get_rs_ckk();
    // Tested before `dial_event`, so that the awaited code is never taken for a failure.
    if (ckk_line_ev(want)) return 0;
    if (answer_244 && ckk_line_ev(CKK_NEXT_DIGIT)) {
      put_rs_byte(P_LINE, 75);
      timer_start_n_55(P_LINE, 96);
      continue;
    }
    if (int r = dial_event(stage)) return r;
  }
}

}  // namespace

// Dials `number` on the own line and returns how it ended: 1 a state command, or a timeout before
// the selection; 2 a later timeout; 3 a clear or call from the far end, or a clear from the
// caller; 4 answered; 6 refused; 7 answered too early. `kol` receives the characters sent.
int n_number(t_hard, const char* number, int* kol) {
  const STB_ROUTE* r = D().snp;
  static const STB_ROUTE none{};
  if (!r) r = &none;
  *kol = 0;
  // The category and the six digits less C_SUB.
  const char ctg = number[0] ? number[0] : '2';
  char digits[7] = {};
  for (int k = 0; k < 6 && number[0] && number[1 + k]; ++k) digits[k] = number[1 + k];
  // The difference wraps within six digits: 411234 less 411000 gives 000234, and 5 less 10 gives
  // 999995.
  long n = std::atol(digits) - long(r->C_SUB);
  if (n < 0) n += 1000000;
  char six[8];
  std::snprintf(six, sizeof six, "%06ld", n % 1000000);
  char out[16] = {};
  size_t len = 0;
  if (r->net_ctg_o && !r->pr_OCtgInEnd) out[len++] = ctg;
  const int q = r->Q_N_OUT < 6 ? r->Q_N_OUT : 6;
  // Only the last `q` digits are sent: of 000234 with Q_N_OUT 4, 0234; with the category 2 in
  // front, 20234.
  for (int k = 6 - q; k < 6; ++k) out[len++] = six[k];
  if (r->net_ctg_o && r->pr_OCtgInEnd) out[len++] = ctg;
  out[len] = 0;

  REGISTR[P_LINE].registr_w = REG_DIG;
  put_rs_s(P_LINE, CODE_CALL);
  size_t sent = 0;
  // With nothing to dial, the seizure wait is skipped too and only the answer is awaited.
  if (len > 0) {
    // The seizure: the exchange's proceed-to-select.
    timer_start_n(P_LINE, int16_t(r->wt_call_cnf ? r->wt_call_cnf : 5));
    for (;;) {
      get_rs_ckk();
      if (ckk_line_ev(CKK_PROCEED)) break;
      if (ckk_line_ev(CKK_FAR_ANSWER)) {
        send_blk_kmg(CKK_BLOCK);
        return 7;
      }
      if (int e = dial_event(0)) return e;
    }
    timer_start_n_55(P_LINE, 90);
    if (r->I_GA) {
      put_rs_byte(P_LINE, 75);
      if (int e = dial_wait(CKK_PROCEED, 0)) return e;
    }
    board_set(P_LINE, 10);
    wait_FP_ckk(10);
    timer_start_n_55(P_LINE, 90);
    if (r->net_ctg_o && r->pr_OGAR) {
      const uint8_t c = uint8_t(out[0]);
      // An impulse digit is sent as its value plus 16, so '3' goes out as 19.
      if (r->pr_Imp_OCtg && c >= '0' && c <= '9') put_rs_s(P_LINE, uint8_t(c - '0' + 16));
      else put_rs_s(P_LINE, c);
      ++*kol;
      ++sent;
      if (int e = r->pr_Imp_OCtg ? dial_wait(CKK_PROCEED, 1, true) : dial_wait(CODE_READY, 1)) return e;
      board_set(P_LINE, 12);
      wait_FP_ckk(10);
    }
    if (sent < len) {
      if (r->pr_Imp_ONmb) {
        // One digit for each request of the far exchange, the timer started anew for every digit.
        for (; sent < len; ++sent) {
          timer_start_n(P_LINE, 5);
          if (int e = dial_wait(CKK_NEXT_DIGIT, 1)) return e;
          const uint8_t c = uint8_t(out[sent]);
          put_rs_s(P_LINE, c >= '0' && c <= '9' ? uint8_t(c - '0' + 16) : c);
          ++*kol;
        }
      } else {
        const DESLN& d = D();
        const int bod = d.bod >= 1 && d.bod <= 799 ? d.bod : 200;
        const int rest = int(len - sent);
        // The time allowed grows with the length and falls with the speed: 6 characters at 50 bod
        // give 12 / 6 + 2 = 4. The inner test avoids a division by zero below 8 bod.
        timer_start_n(P_LINE, int16_t(2 * rest / (bod / 8 > 0 ? bod / 8 : 1) + 2));
        put_rs_t(P_LINE, out + sent);
        *kol += rest;
        if (int e = dial_wait(CODE_READY, 1)) return e;
      }
    }
  }
  // The answer.
  timer_start_n(P_LINE, int16_t(r->wt_cnct ? r->wt_cnct : 10));
  // Left only through a nonzero result of `dial_event`; the timer just started bounds the wait.
  for (;;) {
    get_rs_ckk();
    if (int e = dial_event(2)) return e;
  }
}

// ---- the call as the caller's line runs it ---------------------------------------

t_sys_sig ckk_call(t_locln_ab* loc) {
  t_sys_sig r = connect_number(loc);
  loc->p_req = TRUE;
  // Started after the connection attempt, so that `line_corr` is known and failed calls are
  // recorded as well.
  auto* st = start_stat_abat(loc->NUMBER, P_LINE, loc->line_corr);
  loc->STAT = st;
  if (!st) {
    // Unrecorded: the call is cleared on both sides.
    if (r == s_DF && loc->line_corr != -1) send_yk(loc->line_corr, CKK_CHAR, CODE_CLEAR, int16_t(P_LINE));
    return r;
  }
  const int members = loc->SRV == ts_SXEM ? loc->k_nmb_sxm : 1;
  if (r == s_DF) {
    const DESLN& d = D();
    if (d.type_line == kk_AB && !d.sign_kwit && !(d.snp && d.snp->pr_Imp_INmb)) ckk_print_sign(s_DF);
    else put_rs_s(P_LINE, CKK_ANSWERED);
    // -1 is an ordinary number; otherwise the index of the service, so 3 runs `fun_test_0(30)`.
    // The cases from 0 to 7 leave `r` at s_DF.
    const int service = test_sys_number(loc->NUMBER + 1);
    if (loc->SRV == ts_SXEM) {
      r = dial_sxem();
    } else {
      switch (service) {
        case -1: r = dial_abat(); break;
        case 0: case 1: case 2: case 3: case 4: fun_test_0(service * 10); break;
        case 5: fun_auto(); break;
        case 6: fun_repeat(); break;
        case 7: fun_system(); break;
        default: r = ckk_get_tel(); break;
      }
    }
  }
  // The record gets the result after the conversation, which may differ from that of the
  // connection, and must have it before it is closed.
  st->signal = r;
  end_stat_abat(st, members);
  loc->STAT = nullptr;
  return r;
}
