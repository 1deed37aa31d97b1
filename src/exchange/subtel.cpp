// The trunk to the subscriber-telegraph exchange (body at_zuv, one process
// per kk_MAG line): subscribers of that exchange call the centre to hand
// in telegrams, each answered with its receipt; the centre dials
// subscribers through the exchange to deliver the telegrams queued for the
// line's direction, checks their answer-backs before and after the text
// and records the outcome of every attempt in the passport. The line keeps
// four states: working (S_PB), blocked by the operator (S_BD), blocked as
// faulty (S_BA, where a caller is told that the connection is closed) and
// the trunk test (S_CB, entered when the exchange refuses a seizure).
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "config/linestate.h"
#include "config/services.h"
#include "exchange/connect.h"
#include "exchange/exchange.h"
#include "exchange/subtel.h"
#include "kernel/timers.h"
#include "lines/buffer.h"
#include "lines/mtk2.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "position/opout.h"
#include "run/run.h"
#include "service/service.h"
#include "standby/standby.h"
#include "store/passport.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "telegram/dialog.h"
#include "telegram/lineerr.h"
#include "telegram/textscan.h"

namespace {

constexpr uint8_t WHO = 247, DISTORTED = 206, ANSWER = 208, PROCEED = 255;
constexpr uint8_t FIG = 0xF8, LAT = 0xF9, RUS = 0xFA;
constexpr int16_t ID_LOC = 0;

// The notice of a line blocked as faulty: date, time, the centre's name.
const char* const T_AB = "\n\n\n\n\n\r\r\r\r {W1} {T0} ЗУВ-А({X}) СВЯЗЬ ЗАКРЫТА\n\n\r"_866;

// The line's local block. BUF_PRINT holds the expanded notice whole with a
// centre name of 35 characters (its longest).
struct t_locat {
  S_BUFLIN buffers[2];
  uint8_t NCBNum;
  uint8_t NSect;
  int16_t RNode;
  // From here on cleared at each entry of the working state.
  logical BUSY;
  char bufsig[30];  // the exchange's answer after dialling
  int16_t kbufsig;
  char BUF_PRINT[96];
  t_getat GET_AT;
};

DESLN& D() { return TABLIN[P_LINE]; }
t_locat& L() { return *static_cast<t_locat*>(D().loc_ln); }

bool line_ev(uint8_t code) {
  return (ACT_PROC.sourc == EV_LINE || ACT_PROC.sourc == EV_CP866) && ACT_PROC.s == code;
}
bool timer_ev() { return ACT_PROC.sourc == EV_TIMER && ACT_PROC.s == CODE_TIMER; }
bool command() { return ACT_PROC.sourc == EV_CMD; }
bool typed() { return (ACT_PROC.sourc == EV_LINE || ACT_PROC.sourc == EV_CP866) && valid_ascii_p(ACT_PROC.s); }
bool shift(uint8_t c) { return c == FIG || c == LAT || c == RUS; }
bool may_take() { return D().type_trans == t_inp_out || D().type_trans == t_inp; }
bool may_give() { return D().type_trans == t_inp_out || D().type_trans == t_out; }

// A state command (code 4) to the state in its first word; its new state
// with a protocol line. TRUE when the event was one.
void state_command(std::initializer_list<t_stln> allowed) {
  if (!command() || ACT_PROC.s != 4) return;
  const auto s = t_stln(int16_t(ACT_PROC.p.inf[0]));
  for (t_stln a : allowed)
    if (s == a) set_state(s, TRUE);
}

// A text sent whole within sec seconds.
logical say(const std::string& text, int sec) {
  if (text.empty()) return TRUE;
  put_rs_t(P_LINE, text.c_str());
  return wait_print_at(sec);
}

}  // namespace

void mga_form_may_auto(char* aut) {
  char t[40];
  std::snprintf(t, sizeof t, "\r\n\xF8" "01 %03d%03d/%02u\xFA%s\xF9", int(AT_ROUTE_LOC[0]) % 1000,
                int(ROUTE_LOC) % 1000, unsigned(D().num_sect % 100), "ЗУВ"_866);
  std::memcpy(aut, t, 20);
  aut[20] = 0;
}

logical mga_send_my_auto(const char* d) {
  char ao[21];
  mga_form_may_auto(ao);
  return say(std::string(ao) + (d ? d : ""), 20);
}

logical wait_zapr_auto(int sec, logical t_tlg) {
  timer_start_n(P_LINE, int16_t(sec));
  int n = 0;
  for (;;) {
    get_rs_at();
    if (line_ev(WHO)) return TRUE;
    if (line_ev(CODE_CLEAR) || timer_ev()) return FALSE;
    if (!t_tlg || !typed()) continue;
    const uint8_t c = ACT_PROC.s;
    const bool tolerated = shift(c) || c == '\r' || c == '\n' || c == ' ' || c == '.' || c == ':' || (c >= '0' && c <= '9');
    if (++n > 22 && !tolerated) return FALSE;
  }
}

int wait_auto_ab(char* aw, int sec) {
  timer_start_n(P_LINE, int16_t(sec));
  int n = 0;
  aw[0] = 0;
  for (;;) {
    get_rs_at();
    if (line_ev(CODE_CLEAR)) return 1;
    if (line_ev(WHO)) return 2;
    if (timer_ev()) return 3;
    if (!typed()) continue;
    if (n == 0) timer_start_n(P_LINE, 4);
    aw[n++] = char(ACT_PROC.s);
    aw[n] = 0;
    if (n == 20) return 0;
  }
}

logical mga_obm_auto(char* aw, const char* d) {
  if (!wait_zapr_auto(15, FALSE)) return FALSE;
  for (int k = 0; k < 2; ++k) {
    if (!mga_send_my_auto(d)) return FALSE;
    const int r = wait_auto_ab(aw, 5);
    if (r == 0) return TRUE;
    if (r == 1) return FALSE;
    if (r != 2) break;
  }
  say(AT_ERR_AO, 10);
  return FALSE;
}

namespace {

// The telegrams of one call, after the answer-back exchange.
struct Call {
  t_getat* at = nullptr;
  const char* fault = nullptr;
  std::string said;  // an answer-back going out while the subscriber types

  enum class Got { telegram, end };
  Got one() {
    t_attext text;
    const bool& header = text.header;
    at->pr_err = FALSE;
    at->off_cod = at->off_txt = 0;
    at_set_state(at, at_ZCZC);
    timer_start_l(P_LINE, 3);
    for (;;) {
      if (get_rs_at()) {
        fault = AT_ERR_TLG;
        return Got::end;
      }
      if (line_ev(CODE_CLEAR)) return Got::end;
      uint8_t c = ACT_PROC.s;
      if (line_ev(WHO) && !header) {
        if (at->lstate == at_HHHH) {
          fault = AT_ERR_PRZ;
          return Got::end;
        }
        if (empty(P_LINE)) {
          char ao[21];
          mga_form_may_auto(ao);
          said = ao;
          put_rs_t(P_LINE, said.c_str());
        }
        continue;
      }
      if (at->lstate == at_ZCZC) {
        if (typed() && prow_zz(at)) {
          at_put_ZCZC();
          at_set_state(at, at_HHHH);
          text = t_attext{};
        }
        continue;
      }
      if (line_ev(WHO) && at->ctg != 1) c = '?';
      switch (at_in_tlg(at, &text, line_ev(DISTORTED), line_ev(WHO) || typed(), c, &fault)) {
        case at_fault: return Got::end;
        case at_kept: break;
        default: continue;
      }
      if (prow_hh(at)) {
        at->lstate = at_ZCZC;
        buf_write(P_LINE, 0, 0);
        if (!header || !wait_zapr_auto(10, TRUE)) {
          fault = AT_ERR_PRZ;
          return Got::end;
        }
        return Got::telegram;
      }
    }
  }
};

}  // namespace

void at_work_pb_r(t_getat* at) {
  DESLN& d = D();
  Call call;
  call.at = at;
  if (pause_at(1) && d.auto_ans && mga_obm_auto(d.auto_ans, "")) {
    control_auto();
    int32_t number = 0;
    call.fault = ckk_auto_fault(d.auto_ans, &number);
    for (int n = 0; !call.fault && (MaxSerFromAba <= 0 || n < MaxSerFromAba); ++n) {
      if (call.one() != Call::Got::telegram) break;
      stop_rs_t(P_LINE);
      const logical stored = at_anl_comm(at);
      char ao[21];
      mga_form_may_auto(ao);
      if (!say(ao, 10) || !say(mga_at_form_rc_mess(stored, TRUE), 10)) break;
    }
  }
  if (call.fault) say(call.fault, 10);
  put_break_at();
  stop_rs_t(P_LINE);
  at->lstate = at_NO;
}

// ---- delivery

logical test_connect(int sec) {
  t_locat& l = L();
  l.kbufsig = 0;
  timer_start_n(P_LINE, int16_t(sec));
  logical r = TRUE;
  for (;;) {
    get_rs_at();
    if (timer_ev()) break;
    if (line_ev(CODE_CLEAR)) {
      r = FALSE;
      break;
    }
    if (!typed()) continue;
    if (l.kbufsig == 0) timer_start_n(P_LINE, 5);
    if (l.kbufsig < 29) l.bufsig[l.kbufsig++] = char(ACT_PROC.s);
  }
  l.bufsig[l.kbufsig] = 0;
  return r;
}

namespace {

// One text of a delivery, with the subscriber's typing counted.
struct Output {
  t_pascom* p = nullptr;
  int krem = 0;
  // false: the attempt ends (its outcome recorded).
  bool send(const std::string& text, int sec = 100) {
    if (text.empty()) return true;
    put_rs_t(P_LINE, text.c_str());
    int cn = 0;
    if (!wait_print_rem(sec, &cn)) {
      stop_rs_t(P_LINE);
      at_set_sys(p, sys_BREAK);
      return false;
    }
    return !at_rem(&krem, cn, p);
  }
};

// The answer-back names the dialled subscriber, or another of its route at
// a delivery point of the whole route.
bool answer_back_fits(const char* ao, int32_t dialled) {
  if (D().t_chk_ao) return check_ao(int16_t(P_LINE), ao);
  int16_t net = 0;
  int32_t num = 0;
  if (!test_auto_USSR(ao, &net, &num) && !test_auto_TELEX(ao, &num)) return false;
  return num == dialled || (num / 1000 == dialled / 1000 && is_DOC_AO(ao));
}

}  // namespace

logical at_get_kript(int tp_out) {
  // CR LF, the Russian shift and "АО ВЫКЛ" (the unit is off) or "АО ВКЛ".
  static const char krpt_out[] = "\r\n\xFA\x80\x8E \x82\x9B\x8A\x8B";
  static const char krpt_in[] = "\r\n\xFA\x80\x8E \x82\x8A\x8B";
  const char* want = tp_out == 10 ? krpt_out : krpt_in;
  const int n = tp_out == 10 ? 10 : 9;
  timer_start_l(P_LINE, 6);
  std::string got;
  for (;;) {
    if (get_rs_at() || line_ev(CODE_CLEAR) || line_ev(WHO)) return FALSE;
    if (!typed()) continue;
    got += char(ACT_PROC.s);
    if (int(got.size()) == n) return logical(std::memcmp(got.data(), want, size_t(n)) == 0);
  }
}

logical at_put_kript() {
  for (;;) {
    put_rs_t(P_LINE, text_KRIPTOUT());
    int cn = 0;
    if (!wait_print_rem(100, &cn) && line_ev(CODE_CLEAR)) return FALSE;
    if (cn == 0) break;
    stop_rs_t(P_LINE);
  }
  return logical(at_get_kript(10) && pause_at(1));
}

void c_send_OBT(t_pascom* p) {
  t_net net = net_KC;
  const int32_t ind = STB_OBT ? getFullIndexNapr(STB_OBT, &net) : 0;
  p->route = uint16_t(ind / 1000);
  p->index = uint16_t(ind % 1000);
  p->nline = -1;
  p->type_net = net_KC;
  c_send(p);
}

int at_work_pb_a() {
  DESLN& d = D();
  t_pascom* p = c_give_r();
  if (!p) p = c_give_at();
  if (!p) return 0;
  int reason = 0;
  bool ok = false;
  [&] {
    char* t = c_give_t(p);
    if (!t) {
      at_set_sys(p, sys_ERRT);
      return;
    }
    const std::string text(t, strnlen(t, p->size));
    std::string body = text;
    if (p->ctg != 1) find_bad_char(body.data(), int(body.size()), WHO);

    const int32_t dialled = int32_t(p->route) * 1000 + p->index;
    char number[16];
    std::snprintf(number, sizeof number, "2%06ld", long(dialled));
    if (p->type_net == net_KC) number[0] = '1';
    int kol = 0;
    const int dial = n_number(d.snp ? d.snp->hard : t_hard(0), number, &kol);
    if (dial != 4) {
      at_set_sys(p, sys_BREAK);
      if (dial == 1) set_state(S_CB, TRUE);
      return;
    }
    const logical res = test_connect(7);
    if (L().kbufsig == 0) {
      if (!res) {
        at_set_sys_all(p, sys_DER);
        return;
      }
    } else {
      const t_sys s = test_sys(L().bufsig);
      if (s == sys_OCC || s == sys_NC) {
        at_set_sys(p, s);
        return;
      }
      if (s == sys_NP || s == sys_DER) {
        at_set_sys_all(p, s);
        return;
      }
      if (s == sys_DF) at_set_sys(p, s);
      else if (!res) return;
    }
    // The answer-back exchange, twice at most.
    bool agreed = false;
    for (int k = 0; k < 2 && !agreed; ++k) {
      at_set_sys(p, sys_ERR_AO);
      if (!get_ao(P_LINE, p->auto_ans_tr)) {
        at_set_sys_all(p, sys_ERR_AO);
        return;
      }
      if (!answer_back_fits(p->auto_ans_tr, dialled)) {
        if (d.t_chk_ao) return;
        continue;
      }
      char ao[21];
      mga_form_may_auto(ao);
      put_text(P_LINE, ao, 0);
      if (!pause_at(1)) continue;
      char un[24];
      std::snprintf(un, sizeof un, " УН:%08ld"_866, long(p->unic));
      put_text(P_LINE, (mga_at_form_rc_mess(TRUE, FALSE) + un).c_str(), 0);
      if (!pause_at(4)) continue;
      put_text(P_LINE, "\r\n", 0);
      if (!pause_at(2)) continue;
      agreed = true;
    }
    if (!agreed) return;
    control_auto();
    reason = 1;
    if (p->ctg == 1 && !at_put_kript()) return;

    Output out{p};
    char zz[96] = {};
    at_form_serv_ZZ(zz, &d, p);
    const size_t lf = body.find('\n');
    const std::string sent = lf == std::string::npos ? std::string() : body.substr(lf);
    char end[24] = {};
    mga_at_end_tlg(end);
    if (p->ctg == 0 && !out.send(text_BUFHIG())) return;
    if (!out.send("\n\r\n\r\n\r") || !out.send(zz)) return;
    if (p->pr_ser && !out.send("ПРОВЕРЬТЕ ИСКАЖЕНИЯ"_866)) return;
    if (p->status == 3) {
      if (!out.send("ВТОРИЧНО НЕПОЛУЧЕНИЕМ"_866)) return;
      if (p->ctg == 3 && !out.send(" ВЫПЛАТУ СТРОГО ПРОСЛЕДИТЬ"_866)) return;
    }
    if (!out.send("\r\n\n") || !out.send(sent, int(sent.size()) + 4) || !out.send(end) ||
        !out.send("\r\n\n\n\n"))
      return;
    if (p->ctg == 1) at_get_kript(9);

    char again[24] = {};
    if (!get_ao(P_LINE, again)) {
      if (p->ctg == 1) {
        c_send_OBT(p);
        p = nullptr;
        return;
      }
      at_set_sys(p, sys_ERR_AO);
      return;
    }
    if (std::strncmp(again, p->auto_ans_tr, 20) != 0) {
      at_set_sys(p, sys_ERR_AO);
      return;
    }
    char ao[21];
    mga_form_may_auto(ao);
    put_text(P_LINE, ao, 0);
    at_pass_tr(p, &d);
    if (p->YB || p->pr_YB) at_message_YB(sent.c_str(), p);
    out_jour_owt(p);
    c_destroy(p);
    p = nullptr;
    ok = true;
  }();
  if (ok) {
    pause_at(5);
    put_break_at();
    pause_at(3);
    return 1;
  }
  stop_rs_t(P_LINE);
  put_break_at();
  if (p) c_back(p, reason);
  pause_at(5);
  return 0;
}

// ---- the states

namespace {

// Clears what each entry of the working state begins anew.
void clear_block() {
  t_locat& l = L();
  std::memset(reinterpret_cast<char*>(&l) + offsetof(t_locat, BUSY), 0, sizeof(t_locat) - offsetof(t_locat, BUSY));
  InitLocBuffers(P_LINE, l.buffers);
}

// An incoming call answered and its telegrams taken.
void take_call() {
  put_rs_s(P_LINE, ANSWER);
  L().BUSY = TRUE;
  at_work_pb_r(&L().GET_AT);
  put_break_at();
  L().BUSY = FALSE;
}

}  // namespace

void at_work_pb() {
  while (D().state_line == S_PB) {
    get_rs_at();
    if (command()) {
      state_command({S_BA, S_BD});
      return;
    }
    if (line_ev(CODE_CALL) && may_take()) {
      take_call();
    } else if (line_ev(CODE_ATTENTION) && may_give()) {
      L().BUSY = TRUE;
      at_work_pb_a();
      L().BUSY = FALSE;
    }
  }
}

void at_init_pb() {
  set_state(S_PB, TRUE);
  clear_block();
  L().GET_AT.lstate = at_NO;
  timer_start_l(P_LINE, 3);
  at_work_pb();
}

void at_test_pb() {
  timer_start_l(P_LINE, 3);
  for (;;) {
    const logical expired = get_rs_at();
    if (command()) {
      state_command({S_BA, S_BD});
      return;
    }
    if (line_ev(CODE_CALL) && may_take()) {
      take_call();
    } else if (expired) {
      // The trunk is seized and released in turn every 30 s.
      L().BUSY = logical(!L().BUSY);
      put_rs_s(P_LINE, L().BUSY ? CODE_CALL : CODE_CLEAR);
      timer_start_l(P_LINE, 3);
    } else if (line_ev(PROCEED)) {
      put_rs_s(P_LINE, CODE_CLEAR);
      set_state(S_PB, TRUE);
      L().BUSY = FALSE;
      return;
    }
  }
}

namespace {

// The blocked states: the long timer kept running until a command.
void blocked(bool faulty) {
  L().GET_AT.lstate = at_NO;
  timer_start_l(P_LINE, 3);
  for (;;) {
    if (get_rs_at()) {
      timer_start_l(P_LINE, 3);
      continue;
    }
    if (command()) {
      if (faulty) state_command({S_PB, S_BD});
      else state_command({S_PB, S_BA});
      return;
    }
    if (!faulty || !line_ev(CODE_CALL)) continue;
    // A caller is told that the connection is closed.
    if (!put_request()) continue;
    char* b = L().BUF_PRINT;
    if (!m_convert(b, sizeof L().BUF_PRINT, T_AB, nullptr)) continue;
    if (!say(b, 20)) return;
    put_break();
  }
}

}  // namespace

void at_init_bd() { blocked(false); }
void at_init_ba() { blocked(true); }

void at_zuv() {
  auto* m = static_cast<t_locat*>(give_mem(sizeof(t_locat), ID_LOC));
  if (!m) {
    t_error(630, nullptr);
    zuv_end();
    for (;;) get_rs_p();
  }
  std::memset(m, 0, sizeof *m);
  InitLocBuffers(P_LINE, m->buffers);
  D().loc_ln = m;
  if (D().snp && D().snp->media == 1) initLANdesc(&D(), D().snp);
  proc_wait_start_zuv();
  put_break();
  at_init_pb();
  for (;;) {
    switch (D().state_line) {
      case S_PB: at_init_pb(); break;
      case S_BD: at_init_bd(); break;
      case S_BA: at_init_ba(); break;
      case S_CB: at_test_pb(); break;
      default: get_rs_at(); break;
    }
  }
}
