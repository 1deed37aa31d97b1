// Telegrams handed in by subscribers of the exchange: the caller dialled
// the centre's telegram-reception number; the caller's line exchanges
// answer-backs with the subscriber, checks that the subscriber is
// registered, and takes telegrams one after another, each between its
// start and end signals, each answered with its receipt. A fault is
// answered with its text and the call is cleared; the telegram being typed
// is lost and the subscriber calls again (a telegram without its tariff
// marks line is asked for again on the same call).
//
// The subscriber is known only by the answer-back the caller sends: its
// number decides the registration and the payer type the telegrams are
// priced by (on a line with a configured answer-back, t_chk_ao, that one
// must match).
#include <cstring>
#include <string>

#include "config/services.h"
#include "config/subscribers.h"
#include "exchange/exchange.h"
#include "exchange/line.h"
#include "exchange/records.h"
#include "exchange/subtel.h"
#include "kernel/timers.h"
#include "lines/buffer.h"
#include "lines/mtk2.h"
#include "lines/rsl.h"
#include "platform/cp866.h"
#include "stat/stat.h"
#include "store/context.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/subtariff.h"
#include "telegram/tariff.h"

namespace {

constexpr uint8_t WHO = 247, DISTORTED = 206;
constexpr uint8_t FIG = 0xF8, LAT = 0xF9, RUS = 0xFA;
const char* const NO_START = " НЕТ ПРИЗНАКА НАЧАЛА ТЛГ!"_866;
const char* const NO_END = " НЕТ ПРИЗНАКА КОНЦА ТЛГ!"_866;
const char* const NO_MARKS = " НЕТ СТР. ТАРИФНЫХ ОБМЕТОК! ПОВТОРИТЕ!"_866;

DESLN& D() { return TABLIN[P_LINE]; }

bool shift(uint8_t c) { return c == FIG || c == LAT || c == RUS; }
bool typed() { return ckk_line_any() && valid_ascii_p(ACT_PROC.s); }

// The centre's answer-back as a text to send.
std::string my_auto() {
  char ao[21];
  form_zuv_auto_ckk(ao);
  return std::string(ao, 20);
}


}  // namespace

logical auto_index(const char* text, int32_t* index) {
  if (!text) return FALSE;
  int i = 0;
  while (i < 20 && text[i]) {
    while (i < 20 && text[i] && !(text[i] >= '0' && text[i] <= '9')) ++i;
    int n = 0;
    while (i + n < 20 && text[i + n] >= '0' && text[i + n] <= '9') ++n;
    if (n >= 6) {
      int32_t v = 0;
      for (int k = 0; k < 6; ++k) v = v * 10 + (text[i + k] - '0');
      *index = v;
      return TRUE;
    }
    i += n;
  }
  return FALSE;
}

logical test_ck_status_BD() { return test_status() && int16_t(ACT_PROC.p.inf[0]) == S_BD; }

int ckk_snd_my_auto(const char* d) {
  const std::string s = my_auto() + (d ? d : "") + "\n\r";
  return ckk_put_text(P_LINE, s.c_str()) ? 0 : 1;
}

int ckk_analiz_auto(const char* text) {
  for (size_t i = 1; text && text[i]; ++i)
    if (uint8_t(text[i]) == WHO) return 0;
  return 1;
}

int ckk_obm_auto(char* awt, const char* d, logical isSendAO) {
  for (int round = 0; round < 2; ++round) {
    const int r = ckk_get_auto(awt, isSendAO ? 2000 : 500);
    if (r == 11 || r == 12) return 1;
    if (r == 13) return isSendAO ? ckk_snd_my_auto(d) : 0;
    if (round == 0 && ckk_analiz_auto(awt) == 0) {
      if (ckk_put_text(P_LINE, my_auto().c_str())) continue;
      return 1;
    }
    break;
  }
  return ckk_put_text(P_LINE, AT_ERR_AO) ? 2 : 1;
}

const char* ckk_auto_fault(const char* text, int32_t* number) {
  bool ok;
  *number = 0;
  if (D().t_chk_ao) {
    ok = check_ao(int16_t(P_LINE), text) && auto_index(text, number);
  } else {
    int16_t net = 0;
    ok = test_auto_USSR(text, &net, number) || test_auto_TELEX(text, number);
  }
  if (!ok) return AT_ERR_AO;
  if (get_abon_type(*number) == anull) return AT_ERR_ABON;
  return nullptr;
}

logical test_ckk_auto(const char* text) {
  int32_t number = 0;
  if (const char* fault = ckk_auto_fault(text, &number)) {
    ckk_put_text(P_LINE, fault);
    return FALSE;
  }
  return TRUE;
}

logical ckk_wait_zauto(int time) {
  timer_start_l(P_LINE, int16_t(time));
  for (;;) {
    get_rs_ckk();
    if (ckk_line_ev(WHO)) return TRUE;
    if (ckk_line_ev(CODE_CLEAR) || ckk_timer_ev(CODE_TIMER_L) || test_ck_status_BD()) return FALSE;
    if (!typed()) continue;
    const uint8_t c = ACT_PROC.s;
    if (shift(c) || c == '\r' || c == '\n' || c == ' ' || c == '.' || c == ':' || (c >= '0' && c <= '9')) continue;
    return FALSE;
  }
}

logical prowBegTrfOtmABA(const t_getat* at) {
  if (at->kfind <= 3) return FALSE;
  const char* e = at->find + at->kfind - 3;
  return logical(std::memcmp(e, "=\r\n", 3) == 0 || std::memcmp(e, "=\n\r", 3) == 0);
}

logical getExpAbonType(int32_t number, t_getat* at) {
  at->type_abon = get_abon_type(number);
  switch (at->type_abon) {
    case hozr: mark_set(at->trf.mas_cod, NUM_KX); return TRUE;
    case bidg: mark_set(at->trf.mas_cod, NUM_KB); return TRUE;
    case bespl: return TRUE;
    default: return FALSE;
  }
}

namespace {

// One call's reception: what ends it and the fault text to send.
struct Reception {
  t_getat* at = nullptr;
  int32_t number = 0;
  const char* fault = nullptr;
  bool cleared = false;

  // Adds 10 s to the call's duration at each tick of the normal timer.
  void tick() {
    if (t_locln_ab* l = ab_loc(P_LINE))
      if (auto* rec = static_cast<S_KK_STAT*>(l->STAT)) rec->stime += 10;
  }

  std::string said;  // the text going out while the subscriber types

  // A text sent while the telegram is being typed goes out without
  // waiting, so that no character typed meanwhile is lost; while one is
  // still going out the next is not sent.
  void say(const std::string& text) {
    if (!empty(P_LINE)) return;
    said = text;
    put_rs_t(P_LINE, said.c_str());
  }
  // The end of what say() sent: false when the subscriber cleared first.
  bool said_out() {
    for (int n = 0; !empty(P_LINE) && n < 1000; ++n) {
      get_rs_ckk();
      if (ckk_line_ev(CODE_CLEAR)) {
        cleared = true;
        stop_rs_t(P_LINE);
        return false;
      }
    }
    if (!empty(P_LINE)) stop_rs_t(P_LINE);
    return true;
  }
  // A text sent in full, or the subscriber gone.
  bool put(const std::string& s) {
    if (!said_out()) return false;
    if (ckk_put_text(P_LINE, s.c_str())) return true;
    if (D().p_break) cleared = true;
    return false;
  }

  // Receives one telegram into area 0: complete, the call ends (a fault,
  // the clear or a state command), or the telegram is asked for again.
  enum class Got { telegram, end, again };
  Got one() {
    at_set_state(at, at_ZCZC);
    int events = 0;
    t_attext text;
    const bool& header = text.header;
    bool marks = false, first = true;
    at->pr_err = FALSE;
    at->off_cod = at->off_txt = 0;
    at->trf = t_tarif{};
    timer_start_n(P_LINE, 10);
    timer_start_l(P_LINE, 3);
    auto marks_missing = [&] { return at->isExpTrf && header && !marks && events - at->off_cod > 69; };
    for (;;) {
      get_rs_ckk();
      ++events;
      if (ckk_line_ev(CODE_CLEAR)) {
        cleared = true;
        return Got::end;
      }
      if (ckk_timer_ev(CODE_TIMER)) {
        tick();
        continue;
      }
      if (ckk_timer_ev(CODE_TIMER_L)) {
        fault = AT_ERR_TLG;
        return Got::end;
      }
      if (test_ck_status_BD()) return Got::end;
      const uint8_t c = ACT_PROC.s;
      if (ckk_line_ev(WHO) && !(header && at->ctg == 1)) {
        if (at->lstate == at_HHHH && first) {
          // Right after the start signal: the system text, and the call ends.
          char sys[161];
          form_system(sys);
          put(sys);
          return Got::end;
        }
        std::string answer = my_auto();
        if (header) {
          answer += NO_END;
        } else if (events > 32) {
          answer += NO_START;
          events = 28;
        }
        say(answer);
        continue;
      }
      if (at->lstate == at_ZCZC) {
        if (!typed()) continue;
        if (prow_zz(at)) {
          at_put_ZCZC();
          at_set_state(at, at_HHHH);  // the window goes on to the end signal
          text = t_attext{};
        } else if (events > 40 && !header) {
          say(NO_START);
          events = 28;
        }
        continue;
      }
      // Inside the telegram.
      if (typed() && !shift(c)) first = false;
      switch (at_in_tlg(at, &text, ckk_line_ev(DISTORTED), typed(), c, &fault)) {
        case at_fault: return Got::end;
        case at_kept: break;
        default: continue;
      }
      if (prow_hh(at)) {
        if (marks_missing()) {
          say(NO_MARKS);
          return Got::again;
        }
        at->lstate = at_ZCZC;
        buf_write(P_LINE, 0, 0);
        if (!header) {
          fault = AT_ERR_PRZ;
          return Got::end;
        }
        if (!ckk_wait_zauto(20)) {
          fault = AT_ERR_PRZ;
          return Got::end;
        }
        return Got::telegram;
      }
      if (at->isExpTrf && header && !marks && (c == '\r' || c == '\n')) {
        if (prowBegTrfOtmABA(at)) {
          marks = true;
          at->off_txt = int16_t(buf_get_kyw(P_LINE, 0));
          const int from = at->off_cod + skip_razd(0, at->off_cod, at->off_txt - at->off_cod);
          const int r = check_tarif_cod_ABA(at, from, at->off_txt - 3 - from);
          if (r == 2 || r == 8) {
            fault = r == 2 ? AT_ERR_TRF : AT_ERR_STS_TRF;
            return Got::end;
          }
        } else if (marks_missing()) {
          say(NO_MARKS);
          return Got::again;
        }
      }
    }
  }

  // Prices, stores and confirms a complete telegram; false when the
  // receipt could not go out.
  bool accept() {
    if (at->isExpTrf) {
      const int kyr = buf_get_kyr(P_LINE, 0);
      getExpAbonType(number, at);
      ExpTarifABA(at);
      buf_kyr(P_LINE, 0, kyr);
    }
    const logical stored = at_anl_comm(at);
    const std::string receipt = at_form_rc_mess(at->un, stored);
    return put("\r\n") && put(receipt);
  }
};

}  // namespace

t_sys_sig ckk_get_tel(t_getat* at) {
  DESLN& d = D();
  Reception r;
  r.at = at;
  if (!d.auto_ans) return s_BRK_OUT;
  ckk_pause(1);
  if (ckk_obm_auto(d.auto_ans, "", TRUE) == 0 && test_ckk_auto(d.auto_ans)) {
    auto_index(d.auto_ans, &r.number);
    at->isExpTrf = isAbonExpTrf(r.number);
    control_auto();
    ++d.num_rc;
    cont_flush_line_n(P_LINE);
    control_stat_ln();
    for (;;) {
      const auto got = r.one();
      if (got == Reception::Got::again) continue;
      if (got == Reception::Got::end || !r.accept()) break;
    }
  }
  if (r.cleared) {
    stop_rs_t(P_LINE);
    at->lstate = at_NO;
    return s_BRK_INP;
  }
  if (r.fault) r.put(r.fault);
  ckk_break();
  stop_rs_t(P_LINE);
  at->lstate = at_NO;
  return s_BRK_OUT;
}

t_sys_sig ckk_get_tel() {
  t_locln_ab* l = ab_loc(P_LINE);
  return l ? ckk_get_tel(&l->GET_AT) : s_BRK_OUT;
}
