// What the workstation sends (see wrmit.h): the receive loop with its
// search window of the last 64 characters, the "ЗЗ" group asking for the
// line's state, the control groups "КС" between a start and an end signal
// ("ВАШ" opening the link, "СТО", "ТЕК", "ВСЕ" asking for the whole text,
// and the indexing answer "99" with an index), and the hand-back of an
// indexed telegram to routing. Characters typed into a block in output
// make it go again, at most twice.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "config/linestate.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/mtk2.h"
#include "lines/rsl.h"
#include "office/odp.h"
#include "office/wrmit.h"
#include "platform/cp866.h"
#include "stat/stat.h"
#include "store/passport.h"
#include "store/queues.h"
#include "store/route.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/counters.h"

namespace {

constexpr int MAX_CHARS = 32;  // characters without a start, or without an end after it

DESLN& D() { return TABLIN[P_LINE]; }
t_loc_wrmit& Lop() { return *static_cast<t_loc_wrmit*>(TABLIN[P_LINE].loc_ln); }
void si(int n, int a = 0) { form_SI_PMIT(n, a, 0); }
bool shift(uint8_t c) { return c == MARK_DIG || c == MARK_RUS; }
bool digit(uint8_t c) { return c >= '0' && c <= '9'; }
const char* window(const t_get_wrmit* op) { return reinterpret_cast<const char*>(op->find); }
bool in_window(const t_get_wrmit* op, std::initializer_list<const char*> spellings, int least) {
  if (op->kfind < least) return false;
  for (const char* s : spellings)
    if (std::strstr(window(op), s)) return true;
  return false;
}
// Where a word begins in the window, or -1.
int word_at(const t_get_wrmit* op, const std::string& w) {
  const char* at = std::strstr(window(op), w.c_str());
  return at ? int(at - window(op)) : -1;
}

void form_fnd(t_get_wrmit* op, uint8_t c) {
  if (op->kfind >= WRMIT_FIND) {
    std::memmove(op->find, op->find + 1, WRMIT_FIND - 1);
    op->kfind = WRMIT_FIND - 1;
  }
  op->find[op->kfind++] = c;
  op->find[op->kfind] = 0;
}

bool prow_ZZ(t_get_wrmit* op) {
  if (!in_window(op, {"ЗЗ "_866, "ZZ ", "++ "}, 2)) return false;
  op->typ = tlg_KG0;
  op->n_zn = 0;
  return true;
}
bool prow_ZCZC(const t_get_wrmit* op) { return in_window(op, {"ЗЦЗЦ"_866, "ZCZC", "+:+:"}, 4); }
bool prow_HH(const t_get_wrmit* op) { return in_window(op, {"НННН  "_866, "NNNN  ", ",,,,  "}, 6); }

// The direction's own state answers a group first: true when it did.
bool direction_blocked() {
  const STB_ROUTE* s = D().snp;
  if (s && s->status == S_BT) {
    si(36);
    return true;
  }
  if (s && s->status == S_BD) {
    si(3);
    return true;
  }
  return false;
}

// The exchange failed in S_BIT: given back after two repeats (true), else
// the block goes again.
bool fail_exchange(t_loc_wrmit& l) {
  if (l.n_rpt > 1) {
    back_DNS(&l);
    set_state_inf(S_BA, nullptr, 1);
    si(7);
    return true;
  }
  repeatDNS(&l);
  return false;
}

// An unusable indexing answer: the block goes again, after two repeats the
// telegram is given back and the link goes to alarm.
void unusable(t_loc_wrmit& l) {
  if (l.n_rpt > 1) {
    back_DNS(&l);
    si(6, 3);
    si(7);
    set_state_inf(S_BA, nullptr, 1);
  } else {
    repeatDNS(&l);
  }
}

// "ВАШ" followed at t (just after the word).
void group_vash(t_loc_wrmit& l, const uint8_t* t) {
  if (direction_blocked()) return;
  const t_stln L = D().state_line;
  if (L == S_PB) {
    si(19);
    return;
  }
  // Figures shifts up to the blank, then blanks and figures shifts up to
  // the number: at most 4 characters in all.
  int k = 0;
  bool bad = false;
  for (; t[k] && t[k] != ' ' && !digit(t[k]); ++k) bad = bad || t[k] != MARK_DIG;
  for (; t[k] && !digit(t[k]); ++k) bad = bad || (t[k] != ' ' && t[k] != MARK_DIG);
  auto num3 = [](const uint8_t* p, int* v) {
    if (!digit(p[0]) || !digit(p[1]) || !digit(p[2])) return false;
    *v = (p[0] - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0');
    return true;
  };
  int a = -1, b = -2;
  if (bad || k > 4 || !num3(t + k, &a) || t[k + 3] != '=' || !num3(t + k + 4, &b) || a != b) {
    si(6, 8);
    return;
  }
  switch (L) {
    case S_BT: si(36); break;
    case S_BD: si(3); break;
    case S_BA:
    case S_BAsn:
      if (a == D().count_tr) {
        if (L == S_BAsn) {
          D().count_rc = 0;
          D().count_tr = 0;
          D().st1_line = S_NULL;
        }
        set_state_inf(S_PB, nullptr, 1);
        si(10);
      } else {
        si(7);
      }
      break;
    case S_BIT:
      if (l.DNS != wt_DNS) back_DNS(&l);
      set_state_inf(S_BA, nullptr, 1);
      si(7);
      break;
    default: break;
  }
}

void group_sto(t_loc_wrmit& l) {
  if (direction_blocked()) return;
  switch (D().state_line) {
    case S_PB:
      si(2);
      set_state_inf(S_BA, nullptr, 1);
      break;
    case S_BIT:
      if (l.DNS != wt_DNS) back_DNS(&l);
      si(2);
      set_state_inf(S_BA, nullptr, 1);
      break;
    case S_BT: si(36); break;
    case S_BD: si(3); break;
    default: break;
  }
}

void group_tek(t_loc_wrmit& l) {
  switch (D().state_line) {
    case S_PB: si(19); break;
    case S_BIT:
      if (l.DNS != wt_DNS) back_DNS(&l);
      si(2);
      set_state_inf(S_BA, nullptr, 1);
      break;
    case S_BT:
    case S_BD:
    case S_BA:
    case S_BAsn:
      si(5);
      si(51);
      si(5);
      si(51);
      break;
    default: break;
  }
}

void group_all(t_loc_wrmit& l) {
  if (D().state_line != S_BIT) {
    si(19);
    return;
  }
  l.DNS = wt_DNS;
  l.ALL_TEXT = 1;
  init_put_DNS();
}

// The indexing answer, its index 3 characters after `at`.
void group_99(t_loc_wrmit& l, const uint8_t* at) {
  switch (D().state_line) {
    case S_PB: si(19); return;
    case S_BT: si(36); return;
    case S_BD: si(3); return;
    case S_BA: si(7); return;
    case S_BAsn: si(18); return;
    case S_BIT: break;
    default: return;
  }
  if (l.DNS != wt_KG) return;
  t_get_wrmit& op = l.op;
  if (!get_net_route(&op, at + 3)) {
    unusable(l);
    return;
  }
  if (is_indexing_to_WRMIT(int32_t(op.route) * 1000 + op.index, op.net, D().snp)) back_DNS(&l);
  else indexing(&l);
}

// Where the indexing answer's "99 " is: after a figures shift anywhere, or
// within the first 7 characters of the window; -1 when none.
int answer_at(const t_get_wrmit* op) {
  const std::string dig99 = std::string("\xF8") + "99 ";
  if (int at = word_at(op, dig99); at >= 0) return at + 1;
  const int at = word_at(op, "99 ");
  return at >= 0 && at < 7 ? at : -1;
}

}  // namespace

void clearRCV(t_loc_wrmit* lop) {
  if (!lop) return;
  t_get_wrmit& op = lop->op;
  lop->state_rcv = rcv_NO;
  op.typ = tlg_NO;
  std::memset(op.find, 0, sizeof op.find);
  op.kfind = op.n_zn = op.pause = op.n_rpt = op.nprb = 0;
  op.index = op.route = 0xFFFF;
  op.net = net_KC;
}

void writeZCZC(t_loc_wrmit* lop) {
  t_get_wrmit& op = lop->op;
  std::memset(op.find, 0, sizeof op.find);
  op.kfind = op.pause = op.n_zn = 0;
  lop->state_rcv = rcv_ZCZC;
}

void obr_KG0_WRMIT() {
  if (direction_blocked()) return;
  switch (D().state_line) {
    case S_PB:
    case S_BIT: si(1); break;
    case S_BT: si(36); break;
    case S_BD: si(3); break;
    case S_BA: si(13); break;
    case S_BAsn: si(18); break;
    default: break;
  }
}

int test_input_KGN(t_get_wrmit* op) {
  op->index = op->route = 0xFFFF;
  op->net = net_KC;
  const uint8_t* p = op->find;
  bool blank = false;
  for (; *p == ' ' || shift(*p); ++p) blank = blank || *p == ' ';
  if (!blank || std::strncmp(reinterpret_cast<const char*>(p), "КС "_866, 3) != 0) return 1;
  op->typ = tlg_KGN;
  return 0;
}

void obr_KGN_WRMIT(t_get_wrmit* op) {
  t_loc_wrmit& l = Lop();
  const std::string vash = D().p_emulat ? std::string("ВАШ"_866) : "ВА"_866 + std::string("\xF8") + "Ш"_866;
  if (const int at = word_at(op, vash); at >= 0) {
    group_vash(l, op->find + at + vash.size());
  } else if (word_at(op, "СТО"_866) >= 0) {
    group_sto(l);
  } else if (word_at(op, "ТЕК"_866) >= 0) {
    group_tek(l);
  } else if (word_at(op, "ВСЕ"_866) >= 0) {
    group_all(l);
  } else if (const int at = answer_at(op); at >= 0) {
    group_99(l, op->find + at);
  } else {
    si(6, 8);
  }
}

logical get_net_route(t_get_wrmit* op, const uint8_t* t) {
  const uint8_t* q = until_digit(t, 4);
  if (!q) return FALSE;
  int32_t v = 0;
  uint16_t dl = 0;
  const uint8_t* after = get_dig_ll(q, 6, &v, &dl);
  if (dl == 2) {
    op->net = v == 2 ? net_AT : net_KC;
    if (!after || *after != ' ') return FALSE;
    get_ind(after + 1, &op->route, &op->index);
  } else if (dl == 3 || dl == 6) {
    get_ind(q, &op->route, &op->index);
  } else {
    return FALSE;
  }
  if (op->route == 0xFFFF) return FALSE;
  return test_index(int32_t(op->route) * 1000 + op->index, op->net) > 0 ? TRUE : FALSE;
}

logical is_indexing_to_WRMIT(int32_t ind, t_net net, const STB_ROUTE* stb) {
  if (!stb || !stb->sp_ind6 || !stb->inet6) return FALSE;
  for (int k = 0; stb->sp_ind6[k]; ++k)
    if (stb->sp_ind6[k] == ind && stb->inet6[k] == net) return TRUE;
  return FALSE;
}

void indexing(t_loc_wrmit* lop) {
  if (!lop || !lop->tr_pas) return;
  t_loc_wrmit& l = *lop;
  t_get_wrmit& op = l.op;
  t_pascom* p = l.tr_pas;
  const int32_t ind = int32_t(op.route) * 1000 + op.index;
  p->t_ind = 1;
  p->route = op.route;
  p->index = op.index;
  p->type_net = op.net;
  p->index_for = ind;
  p->net_for = op.net;
  p->napr_for = p->nnapr;
  const bool own = is_indexing_to_WRMIT(ind, op.net, D().snp);
  c_send(p);
  if (!own) {
    inc_cnt_transmit(P_LINE);
    inc_cnt_reciver(P_LINE);
    control_stat_ln();
  }
  l.tr_pas = nullptr;
  if (l.buf) {
    if (l.ISPUT == snd_DNS) {
      stop_rs_t(P_LINE);
      l.ISPUT = snd_NO;
      l.stop_rs = 1;
      l.tl = 2;
    }
    free_mem(l.buf, 221);
    l.buf = nullptr;
    l.lbuf = 0;
  }
  clearRCV(&l);
  l.n_rpt = 0;
  l.DNS = wt_DNS;
  l.tmt_DNS = 0;
  if (!test_que()) set_state_inf(S_PB, nullptr, 1);
}

void wind_priem() {
  proc_wait_start_zuv();
  put_rs_s(P_LINE, CODE_CALL);
  t_loc_wrmit& l = Lop();
  t_get_wrmit& op = l.op;
  op.tmt_break = 0;
  op.tmt_state = 0;
  timer_start_l(P_LINE, 1);
  for (;;) {
    clearRCV(&l);
    for (;;) {
      get_rs_wind();
      const uint8_t c = ACT_PROC.s;
      if (ACT_PROC.sourc != EV_LINE || !valid_ascii_p(c)) continue;
      form_fnd(&op, c);
      ++op.n_zn;
      const t_stln L = D().state_line;
      if (l.ISPUT == snd_DNS && L == S_BIT) {
        // Typed into the block in output.
        if (l.n_rpt > 1) {
          back_DNS(&l);
          set_state_inf(S_BA, nullptr, 1);
          si(20);
          break;
        }
        if (++op.nprb > 3) repeatDNS(&l);
        continue;
      }
      if (l.state_rcv == rcv_ZCZC) op.pause = 0;
      if (l.state_rcv == rcv_ZCZC && op.n_zn > MAX_CHARS) {
        if (L == S_PB) si(6, 5);
        if (L == S_BIT && !fail_exchange(l)) continue;
        break;
      }
      if (prow_ZZ(&op) || prow_ZCZC(&op)) {
        if (op.typ == tlg_KG0) {
          obr_KG0_WRMIT();
          break;
        }
        writeZCZC(&l);
        continue;
      }
      if (l.state_rcv == rcv_NO) {
        if (op.n_zn <= MAX_CHARS) continue;
        if (L == S_PB) si(6, 4);
        else if (L == S_BA) si(7);
        else if (L == S_BIT && !fail_exchange(l)) continue;
        break;
      }
      if (!prow_HH(&op)) continue;
      if (test_input_KGN(&op) != 0) {
        si(6, 0);
        if (L == S_PB) si(19);
        else if (L == S_BIT) fail_exchange(l);
        else if (L == S_BA) si(7);
      } else {
        obr_KGN_WRMIT(&op);
      }
      break;
    }
  }
}
