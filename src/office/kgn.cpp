// Control groups of duplex office lines (see kgn.h).
#include "office/kgn.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "config/linestate.h"
#include "lines/mtk2.h"
#include "office/odp.h"
#include "office/put.h"
#include "office/si.h"
#include "platform/cp866.h"
#include "stat/report.h"
#include "stat/stat.h"
#include "store/passport.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "telegram/counters.h"
#include "telegram/lineerr.h"

namespace {

DESLN& D() { return TABLIN[P_LINE]; }
t_loc_op& Lop() { return *static_cast<t_loc_op*>(TABLIN[P_LINE].loc_ln); }
void si(int n, int a = 0, int b = 0) { form_SI(n, a, b); }
bool one_of(t_stln s, std::initializer_list<t_stln> states) {
  for (t_stln x : states)
    if (s == x) return true;
  return false;
}

// The direction's own block answers first; true when it did.
bool direction_blocked() {
  const STB_ROUTE* np = D().snp;
  if (np && np->status == S_BT) {
    si(36);
    return true;
  }
  if (np && np->status == S_BD) {
    si(3);
    return true;
  }
  return false;
}

// Where a keyword begins in the group text, when within its first 6
// characters; -1 otherwise.
int keyword(const uint8_t* text, const char* kw) {
  const char* t = reinterpret_cast<const char*>(text);
  const char* at = std::strstr(t, kw);
  return at && at - t <= 5 ? int(at - t) : -1;
}

bool shift(uint8_t c) { return c == MARK_DIG || c == MARK_LAT || c == MARK_RUS; }
bool digit(uint8_t c) { return c >= '0' && c <= '9'; }

// At most 4 characters before the first digit, each allowed by `ok`; the
// position of the digit, -1 when the rule is broken.
template <typename Ok>
int first_digit(const uint8_t* t, int from, Ok ok) {
  for (int k = 0; k < 4; ++k) {
    const uint8_t c = t[from + k];
    if (digit(c)) return from + k;
    if (!ok(k, c)) return -1;
  }
  return digit(t[from + 4]) ? from + 4 : -1;
}

// Numbering change: a line that changes its numbering starts again at 1.
void numbering_change() {
  const DESLN& d = D();
  if (d.state_line == S_BAsn || (d.state_line == S_BAr && d.st1_line == S_BAsn)) {
    put_cnt_reciver(P_LINE, 0);
    put_cnt_transmit(P_LINE, 0);
    D().st1_line = S_NULL;
  }
}

// The range of telegrams after n up to cnt to repeat (lag being how far n
// is behind cnt), at most the last ten: its first number and length.
struct Range {
  int first, count;
};
Range limited_range(int n, int cnt, int lag) {
  if (lag == 0) return {cnt, 1};
  if (lag > 10) {
    si(11, cnt_next(n), cnt_back(cnt, 10));
    return {cnt_back(cnt, 9), 10};
  }
  return {cnt_next(n), lag};
}

void group_vash(t_getop* op, const uint8_t* t) {
  if (direction_blocked()) return;
  const t_stln L = D().state_line;
  if (L == S_PB || L == S_RPT) {
    si(19);
    return;
  }
  const int from = D().p_emulat ? 3 : 4;
  const int at = first_digit(t, from, [](int, uint8_t c) { return c == ' ' || shift(c); });
  int a = -1, b = -2;
  if (at < 0 || std::sscanf(reinterpret_cast<const char*>(t + at), "%03d=%03d", &a, &b) != 2 || a != b) {
    si(6, 8);
    return;
  }
  const int n = a, cnt = D().count_tr;
  const int lag = cnt_lag(cnt, n);
  if (L == S_BT) {
    si(36);
  } else if (L == S_BD) {
    si(3);
  } else if (one_of(L, {S_BA, S_BAsn, S_BAr})) {
    if (lag == 0) {
      numbering_change();
      set_state_inf(S_PB, "КГ1"_866, 1);
      si(10);
    } else if (lag < 0) {
      si(50);
      si(7);
    } else {
      const Range r = limited_range(n, cnt, lag);
      numbering_change();
      if (L == S_BAr) {
        set_state_inf(S_PB, "КГ1"_866, 1);
      } else {
        char why[40];
        std::snprintf(why, sizeof why, " ПОВТОР %03d-%03d"_866, r.first, cnt);
        set_state_inf(S_RPT, why, 1);
        si(4, r.first, cnt);
        init_rpt_odp(r.first, r.count);
      }
    }
  } else if (L == S_BP1) {
    if (lag < 0) {
      if (const int u = get_cur_nocnf_R(&Lop())) si(38, u);
    } else {
      const Range r = limited_range(n, cnt, lag);
      si(4, r.first, cnt);
      D().st1_line = S_RPT;
      init_rpt_odp(r.first, r.count);
    }
  }
  (void)op;
}

void group_sto() {
  if (direction_blocked()) return;
  const t_stln L = D().state_line;
  if (L == S_RPT && Lop().TRANS) end_put_odp(0);
  if (L == S_PB || L == S_PBR || L == S_RPT) {
    si(2);
    set_state_inf(S_BA, "КГ2"_866, 1);
  }
}

void group_r(t_getop* op, const uint8_t* t, int at) {
  if (direction_blocked()) return;
  t_loc_op& lop = Lop();
  const t_stln L = D().state_line;
  if (L == S_PB || L == S_RPT) {
    si(19);
    return;
  }
  const int from = at + 1;
  const int d = t[from] == MARK_DIG ? first_digit(t, from, [](int, uint8_t c) { return c == MARK_DIG; }) : -1;
  int n = -1;
  if (d < 0 || std::sscanf(reinterpret_cast<const char*>(t + d), "%03d", &n) != 1) {
    si(6, 8);
    return;
  }
  if (L != S_BP1) return;
  const int cnt = D().count_tr;
  if (cnt_lag(cnt, n) < 0) {
    si(50);
    if (const int u = get_cur_nocnf_R(&lop)) si(38, u);
    return;
  }
  const bool found = del_cnf_R(&lop, uint16_t(n));
  const CONF_R& head = lop.op.no_cnf_r;
  if (head.dcom != CNF_EMPTY || head.next) {
    if (const int u = get_cur_nocnf_R(&lop)) si(38, u);
  } else if (!found) {
    // Nothing of the list was confirmed (an emptied entry matches no
    // number): the line stays in the rocket mode.
  } else if (D().st1_line == S_BAsn) {
    si(50);
    si(18);
    lop.op.tmt_state = 0;
    set_state_inf(S_BAsn, "КГ4"_866, 1);
  } else if (!lop.TRANS || !lop.tr_pas || lop.tr_pas->prt != 0) {
    set_state_inf(S_PB, "КГ4"_866, 1);
    si(10);
  }
  if (found) prep_KG4(op);
}

void group_tek() {
  const t_stln L = D().state_line;
  if (L == S_PB || L == S_RPT) {
    si(19);
  } else if (one_of(L, {S_BT, S_BD, S_BA, S_BAsn, S_BAr})) {
    for (int k = 0; k < 2; ++k) {
      si(5);
      si(51);
    }
  }
}

// The first direction 1 … MAX_QNAPR − 1 whose operator code agrees with
// the 6 characters at code; -1 none.
int findNaprByENN(const char* code) {
  for (int n = 1; TB_NAPR && n < MAX_QNAPR; ++n)
    if (const STB_ROUTE* np = TB_NAPR[n]; np && std::strncmp(np->ikspl_num, code, 6) == 0) return n;
  return -1;
}

// "74": the day's summary of the telegrams taken by telephone, for one
// operator code and section, or for all (code 0). No direction matching
// the code is no answer.
void group_74(const uint8_t* t) {
  const t_stln L = D().state_line;
  if (one_of(L, {S_BT, S_BD, S_BA, S_BAsn, S_BAr, S_RPT})) {
    si(19);
    return;
  }
  if (L != S_PB) return;
  const char* p = reinterpret_cast<const char*>(t) + 2;
  for (int k = 0; k < 2 && *p && !digit(uint8_t(*p)); ++k) ++p;
  long code = 0;
  int sect = 0;
  if (std::sscanf(p, "%06ld/%02d", &code, &sect) != 2) return;
  int napr = 0;
  if (code != 0) {
    char c[8];
    std::snprintf(c, sizeof c, "%06ld", code);
    napr = findNaprByENN(c);
    if (napr < 0) return;
  }
  form_svodka_PT(F_KK_STAT, STAT_DAY_FILE, napr, sect, false);
}

}  // namespace

uint16_t cnt_next(int n) { return n >= 999 || n < 0 ? 1 : uint16_t(n + 1); }

uint16_t cnt_back(int n, int k) { return uint16_t(((n - 1 - k) % 999 + 999) % 999 + 1); }

int cnt_lag(int cnt, int n) {
  if (cnt < 1 || cnt > 999 || n < 1 || n > 999) return cnt - n;
  const int d = ((cnt - n) % 999 + 999) % 999;
  return d > 499 ? d - 999 : d;
}

void obr_KG0() {
  const STB_ROUTE* np = D().snp;
  if (np && np->status == S_BT) {
    si(36);
    return;
  }
  if (np && np->status == S_BD) {
    si(3);
    return;
  }
  switch (D().state_line) {
    case S_PB:
    case S_RPT: si(1); break;
    case S_BT: si(36); break;
    case S_BD: si(3); break;
    case S_BA:
    case S_BAr: si(13); break;
    case S_BAsn: si(18); break;
    case S_BP1:
      if (const int u = get_cur_nocnf_R(&Lop())) si(38, u);
      break;
    case S_PBR:
      set_state_inf(S_PB, "КГ0"_866, 1);
      si(1);
      break;
    default: break;
  }
}

void obr_KGN(t_getop* op) {
  const uint8_t* t = op->find;
  // "ВАШ" is typed with the figures shift before its Ш, except in the
  // texts of a macro file.
  const std::string vash = D().p_emulat ? std::string("ВАШ"_866) : "ВА"_866 + std::string("\xF8") + "Ш"_866;
  if (const int at = keyword(t, vash.c_str()); at >= 0) {
    group_vash(op, t + at);
  } else if (keyword(t, "СТО"_866) >= 0) {
    group_sto();
  } else if (const int at = keyword(t, "Р"_866); at >= 0) {
    group_r(op, t, at);
  } else if (keyword(t, "ТЕК"_866) >= 0) {
    group_tek();
  } else if (const int at74 = keyword(t, "74"); at74 >= 0 && pt_loc(P_LINE)) {
    group_74(t + at74);
  } else {
    si(6, 8);
  }
}

void prep_KG4(t_getop* op) {
  op->net = net_KC;
  op->typ = tlg_KG4;
  op->prt = 2;
  op->ctg = 5;
  op->route = uint16_t(ROUTE_LOC);
  if (pt_loc(P_LINE)) {
    // A telephone office names the first 6-digit index of the workplace's
    // direction.
    const int32_t first = STB_OBT && STB_OBT->sp_ind6 ? STB_OBT->sp_ind6[0] : 0;
    op->index = first ? uint16_t(first % 1000) : uint16_t(0xFFFF);
    return;
  }
  t_net net = net_KC;
  op->index = getLocIndexNapr(STB_OBT, &net);
}

void chk_KC(t_loc_op* lop) {
  if (!lop || lop->op.kfind < 6) return;
  const char* w = reinterpret_cast<const char*>(lop->op.find);
  const std::string r = "КС Р"_866 + std::string("\xF8");
  const std::string va = "КС ВА"_866 + std::string("\xF8");
  for (const char* g : {va.c_str(), "КС ВАШ"_866, "КС СТО"_866, r.c_str(), "КС ТЕК"_866})
    if (std::strstr(w, g)) {
      lop->op.n_zn = 0;
      return;
    }
}

void init_rpt_odp(int from, int ql) {
  if (from <= 0 || ql <= 0) return;
  t_loc_op& lop = Lop();
  lop.fst_rpt = uint16_t(from);
  lop.count_rpt = int16_t(ql);
  lop.state_rcv = rcv_NO;
  lop.op.n_zn = lop.op.pause = lop.op.kfind = 0;
  lop.op.typ = tlg_NO;
  std::memset(lop.op.find, 0, sizeof lop.op.find);
}
