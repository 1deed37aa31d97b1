// Delivery of queued telegrams to exchange subscribers: an idle exchange
// line that is told telegrams may wait (code 204) takes one, calls its
// subscriber (or dials the number through the far exchange on a trunk),
// checks the subscriber's answer-back against the destination, sends the
// telegram framed for the subscriber-telegraph network, checks the
// answer-back again at the end and confirms the telegram to the store. A
// crypto telegram is wrapped in the handshake that has the subscriber
// switch the answer-back unit off. On a subscriber line the telegrams
// waiting go out in the same call, 5 s apart; a telegram that could not be
// delivered goes back to its queue with the reason of the failed step.
#include <cstdio>
#include <cstring>
#include <string>

#include "config/services.h"
#include "exchange/connect.h"
#include "exchange/exchange.h"
#include "exchange/line.h"
#include "exchange/records.h"
#include "exchange/subtel.h"
#include "kernel/timers.h"
#include "lines/mtk2.h"
#include "lines/rsl.h"
#include "platform/cp866.h"
#include "position/opout.h"
#include "stat/stat.h"
#include "store/context.h"
#include "store/passport.h"
#include "store/queues.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/textscan.h"

namespace {

DESLN& D() { return TABLIN[P_LINE]; }

constexpr uint8_t WHO = 247;

// The subscriber's confirmations of the crypto handshake: CR LF, the
// Russian shift and "АО ВЫКЛ" (the answer-back unit is off), or "АО ВКЛ".
const std::string krpt_out = "\r\n\xFA" + std::string("АО ВЫКЛ"_866);
const std::string krpt_in = "\r\n\xFA" + std::string("АО ВКЛ"_866);

void break_after_clear() {
  if (ckk_line_ev(CODE_CLEAR)) ab_loc(P_LINE)->t_break = 5;
}

// A text out on the line; false when cut short (a clear keeps the line
// from deliveries for 5 ticks).
bool send(const std::string& text) {
  if (ckk_put_text(P_LINE, text.c_str())) return true;
  ab_loc(P_LINE)->t_break = 5;
  return false;
}

// The subscriber's answer-back names the destination (or, on a line that
// checks answer-backs, is the one configured for it).
bool answer_back_fits(const char* ao, int32_t dest) {
  if (D().t_chk_ao) return check_ao(int16_t(P_LINE), ao);
  int16_t net = 0;
  int32_t num = 0;
  if (!test_auto_USSR(ao, &net, &num) && !test_auto_TELEX(ao, &num)) return false;
  return num == dest;
}

// The answer-back exchange before the text, twice at most: the subscriber's
// answer-back into kept (21 bytes), then the centre's and two pauses.
bool agree_answer_backs(t_pascom* p, int32_t dest, char* kept) {
  for (int k = 0; k < 2; ++k) {
    at_set_sys(p, sys_ERR_AO);
    char ao[32];
    if (ckk_get_auto(ao, 2000) != 13) continue;
    if (!answer_back_fits(ao, dest)) {
      if (D().t_chk_ao) return false;
      continue;
    }
    std::memcpy(kept, ao, 21);
    char mine[32];
    form_zuv_auto_ckk(mine);
    const bool ok = ckk_put_text(P_LINE, mine) && ckk_pause(1) && ckk_pause(1);
    if (ok) return true;
    if (k == 1 && ckk_line_ev(CODE_CLEAR)) ab_loc(P_LINE)->t_break = 5;
  }
  return false;
}

// The next telegram for the line, a rocket first.
t_pascom* next_telegram() {
  t_pascom* p = c_give_r();
  return p ? p : c_give_at();
}

}  // namespace

char getCharCtgStb(const STB_ROUTE* stb) {
  if (!stb) return '2';
  switch (stb->net_ctg_o) {
    case 0: return '0';
    case 1: return '1';
    case 6: return '6';
    default: return '2';
  }
}

logical ckk_get_krpt(int tp_out) {
  if (!ckk_pause(1)) return FALSE;
  const std::string& want = tp_out == 10 ? krpt_out : krpt_in;
  const size_t n = tp_out == 10 ? krpt_out.size() : krpt_in.size();
  timer_start_n(P_LINE, 10);
  timer_start_l(P_LINE, 6);
  std::string got;
  for (;;) {
    get_rs_ckk();
    if (ckk_line_ev(CODE_CLEAR) || ckk_line_ev(WHO) || ckk_timer_ev(CODE_TIMER_L)) return FALSE;
    if (test_status() && D().state_line == S_BD) return FALSE;
    if (ckk_timer_ev(CODE_TIMER)) {
      if (const t_locln_ab* m = ab_loc(P_LINE); m && m->STAT) static_cast<S_KK_STAT*>(m->STAT)->stime += 10;
      continue;
    }
    if (!ckk_line_any() || !valid_ascii_p(ACT_PROC.s)) continue;
    got += char(ACT_PROC.s);
    if (got.size() == n) {
      timer_end_l(P_LINE);
      return logical(got == want);
    }
  }
}

logical ckk_put_kript() {
  if (!send(text_KRIPTOUT()) || !ckk_get_krpt(10)) return FALSE;
  // The unit must really be off: no whole answer-back comes back.
  char ao[32];
  return logical(ckk_get_auto(ao, 2000) != 13);
}

void ckk_put_tel() {
  DESLN& d = D();
  if (d.busy) return;
  t_pascom* p = next_telegram();
  if (!p) return;
  d.busy = 1;
  int reason = 0;
  const int32_t dest = int32_t(p->route) * 1000 + p->index;
  char* t = c_give_t(p);
  // One session: 0 failed (p still held), 1 over with the line cleared.
  auto session = [&]() -> bool {
    if (!t) {
      at_set_sys(p, sys_ERRT);
      return false;
    }
    t_sys_sig r;
    if (d.type_line == kk_AB) {
      r = proc_abat_inp_ab();
    } else {
      if (d.auto_ans) std::snprintf(d.auto_ans, 21, "%c%ld", getCharCtgStb(d.snp), long(dest));
      r = proc_abat_inp_mag();
    }
    char kept[21] = {};
    if (r != s_DF || !agree_answer_backs(p, dest, kept)) return false;
    control_auto();
    ++d.num_tr;
    cont_flush_line_n(P_LINE);
    control_stat_line(P_LINE);
    for (;;) {
      std::string body(t, strnlen(t, p->size));
      if (p->ctg != 1) find_bad_char(body.data(), int(body.size()), WHO);
      // A failed step of the text: reason 6 (the announcements keep the
      // reason they found).
      auto broken = [&] {
        at_set_sys(p, sys_BREAK);
        return false;
      };
      char un[24];
      std::snprintf(un, sizeof un, " УН:%08ld"_866, long(p->unic));
      if (!send(un)) return broken();
      reason = 1;
      if (p->ctg == 1 && !ckk_put_kript()) return false;
      if (p->ctg == 0 && !send(text_BUFHIG())) return false;
      std::memcpy(p->auto_ans_tr, kept, sizeof p->auto_ans_tr);
      char zz[96] = {};
      at_form_serv_ZZ(zz, &d, p);
      std::string head = std::string("\n\r\n\r\n\r") + zz;
      if (p->status == 3) {
        head += "ВТОРИЧНО НЕПОЛУЧЕНИЕМ"_866;
        if (p->ctg == 3) head += " ВЫПЛАТУ СТРОГО ПРОСЛЕДИТЬ"_866;
        head += "\r\n\n";
      }
      const size_t lf = body.find('\n');
      const std::string text = lf == std::string::npos ? std::string() : body.substr(lf);
      char end[40] = {};
      at_end_tlg(end);
      if (!send(head) || !send(text) || !send(std::string(end) + un + "\n\r\n\r")) return broken();
      if (p->ctg == 1) ckk_get_krpt(9);
      // The answer-back again: the same subscriber took it whole.
      char again[32];
      if (ckk_get_auto(again, 2000) != 13) {
        if (p->ctg == 1) {
          c_send_OBT(p);
          p = nullptr;
          return false;
        }
        at_set_sys(p, sys_ERR_AO);
        return false;
      }
      if (std::strncmp(again, p->auto_ans_tr, 20) != 0) {
        at_set_sys(p, sys_ERR_AO);
        return false;
      }
      char mine[32];
      form_zuv_auto_ckk(mine);
      ckk_put_text(P_LINE, mine);
      at_pass_tr(p, &d);
      if (p->YB || p->pr_YB) at_message_YB(text.c_str(), p);
      out_jour_owt(p);
      c_destroy(p);
      p = nullptr;
      if (!ckk_pause(5)) {
        break_after_clear();
        return false;
      }
      if (d.type_line != kk_AB || !test_que()) break;
      p = next_telegram();
      if (!p) break;
      reason = 0;
      t = c_give_t(p);
      if (!t) {
        at_set_sys(p, sys_ERRT);
        return false;
      }
    }
    ckk_break();
    return true;
  };
  if (!session()) {
    stop_rs_t(P_LINE);
    ckk_break();
    if (p) c_back(p, reason);
    ckk_pause(1);
  }
  d.busy = 0;
}
