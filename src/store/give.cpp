// Giving, confirming and returning telegrams (store/store.h): which
// telegram a sending line gets, its text, the move of its slot from queue 0
// to queue 1 and on to queue 2, the statistics of a delivered telegram, the
// rules that decide where a failed telegram goes, and the repeat of sent
// telegrams on a far end's request.
//
// Owned by the store; every operation works for the line of the running
// process (P_LINE) and its direction. Called by the sending line processes.
// Each yields once at its start and then runs to its end; refusals change
// nothing and leave the passport copy with the caller.
#include <cstdio>
#include <cstring>

#include "config/services.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "protlog/protlog.h"
#include "standby/standby.h"
#include "stat/stat.h"
#include "store/give.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "tables/strings.h"
#include "telegram/telegram.h"

int32_t TIME_WAIT[5] = {360, 360, 1800, 3600, 86400};
int32_t TIME_DELAY[5] = {120, 240, 1200, 2700, 28800};
int16_t TIME_ROCKET = 360;
GiveHooks GIVEHOOK = {};

namespace {

const char* const text_prt_tlg[5] = {"Ракета "_866, "Авиа   "_866, "Срочная"_866, "Простая"_866,
                                     "Письмо "_866};

DESLN* me() { return TABLIN && P_LINE < QLINES_TOTAL ? &TABLIN[P_LINE] : nullptr; }

STB_ROUTE* my_napr() {
  DESLN* d = me();
  if (!d || d->ndr < 0 || d->ndr >= MAX_QNAPR || !TB_NAPR) return nullptr;
  return TB_NAPR[d->ndr];
}

void f0_ccA(const t_pascom* p, int num, int nline) {
  if (GIVEHOOK.not_repeated) GIVEHOOK.not_repeated(p, num, nline);
}

bool is_exchange(t_tpln t) { return t == kk_MAG || t == kk_KMG || t == kk_AB; }

bool may_take(t_stln s) {
  return s == S_PB || s == S_BP1 || s == S_BP12 || s == S_PBR || s == S_BA || s == S_BIT;
}

int prt_of(const t_pascom& p, const SQUE& q) { return p.prt < 5 ? p.prt : (q.nom_prt < 5 ? q.nom_prt : 4); }

// Steps 4, 5 and 7 of a give: the copy of the passport, the move of the
// slot to the tail of queue 1, the journal. Null when the passport cannot
// be read (the slot stays where it was).
t_pascom* take(uint32_t slot, int napr, bool journal_always) {
  auto* p = static_cast<t_pascom*>(give_mem(sizeof(t_pascom), 43));
  if (!p) return nullptr;
  if (!pasp_read(p, slot, F_PASP)) {
    free_mem(p, 43);
    return nullptr;
  }
  SQUE& q = QUE[slot];
  tarx_corr_dec(napr, 0);
  const int32_t waited = q.time_que;
  que_del(slot);
  q.time_que = waited;
  const uint32_t ev = getNewIdEvent();
  p->lastEvent = ev;
  q.lastEvent = ev;
  que_ins(slot, napr, 1, prt_of(*p, q));
  tarx_corr_inc(napr, 1);
  write_que(slot, 0);
  napr_line_dd(napr);
  if (jr_on() && (journal_always || !p->pr_not_rsv)) SaveEvntTrxForRsv(c_GIVE, slot, &q, p, nullptr);
  return p;
}

bool is_trf_at(int line) {
  if (!TABLIN || line < 0 || line >= QLINES_TOTAL) return false;
  const DESLN& d = TABLIN[line];
  if (d.type_line == kk_AB || d.type_line == kk_MAG) return true;
  return d.type_line == tln_ODP && d.sign_list && d.snp && d.snp->net == net_AT;
}

template <class T, size_t N>
void count(T (&table)[N], int i) {
  if (i >= 0 && i < int(N)) ++table[i];
}

}  // namespace

// ---------------------------------------------------------------- giving

int LineIsNotInNapr(int line, int napr) {
  if (!TABLIN || line < 0 || line >= QLINES_TOTAL || !TB_NAPR || napr < 0 || napr >= MAX_QNAPR ||
      !TB_NAPR[napr])
    return 1;
  const STB_ROUTE* np = TB_NAPR[napr];
  int l = np->line1;
  for (int k = 0; l >= 0 && l < QLINES_TOTAL && k < np->kline; ++k, l = TABLIN[l].next_ln_pr)
    if (l == line) return 0;
  return 1;
}

int32_t give_line(int napr, int own_only) {
  const SCAT* c = cat_yk(napr);
  if (!c) return -1;
  const int line = P_LINE;
  uint32_t visited = 0;
  for (int prt = 1; prt < 5; ++prt)
    for (uint32_t s = c->COMM[prt]; s != NO_SLOT && visited < uint32_t(EMK_TARX); ++visited) {
      SQUE& q = QUE[s];
      if (q.line == line) return int32_t(s);
      if (!own_only) {
        if (q.line == -1) return int32_t(s);
        if (LineIsNotInNapr(q.line, napr)) {
          q.line = -1;
          return int32_t(s);
        }
      }
      s = q.next;
    }
  return -1;
}

static t_pascom* give(bool own_only) {
  arx_clear_err(P_LINE);
  rs_go();
  STB_ROUTE* np = my_napr();
  DESLN* d = me();
  if (!np || np->status != S_PB || !may_take(d->state_line)) return nullptr;
  const int32_t slot = give_line(np->num, own_only ? 1 : 0);
  if (slot < 0) return nullptr;
  t_pascom* p = take(uint32_t(slot), np->num, false);
  if (!p) return nullptr;
  if (p->numroute == 1 || p->numroute == 2) p->trass_obx[p->numroute - 1].line = int16_t(P_LINE);
  if (p->schem) send_att_sxem(p->schem, 0);
  return p;
}

t_pascom* c_give() { return give(false); }
t_pascom* c_give_n() { return give(true); }

t_pascom* c_give_at() {
  arx_clear_err(P_LINE);
  rs_go();
  STB_ROUTE* np = my_napr();
  if (!np || me()->state_line != S_PB) return nullptr;
  const SCAT* c = cat_yk(np->num);
  uint32_t visited = 0;
  for (int prt = 1; prt < 5; ++prt)
    for (uint32_t s = c->COMM[prt]; s != NO_SLOT && visited < uint32_t(EMK_TARX); ++visited) {
      if (QUE[s].time_que >= int32_t(QUE[s].kpow) * 60) {
        t_pascom* p = take(s, np->num, true);
        if (p && (p->numroute == 1 || p->numroute == 2))
          p->trass_obx[p->numroute - 1].line = int16_t(P_LINE);
        return p;
      }
      s = QUE[s].next;
    }
  return nullptr;
}

t_pascom* c_give_r() {
  arx_clear_err(P_LINE);
  rs_go();
  STB_ROUTE* np = my_napr();
  if (!np || np->status != S_PB || c_give_comm(np->num, 0, 0) == 0) return nullptr;
  const uint32_t slot = CAT[np->num].COMM[0];
  t_pascom* p = take(slot, np->num, true);
  if (p) pasp_write(p, slot);
  return p;
}

char* c_give_t(t_pascom* p) {
  arx_clear_err(P_LINE);
  rs_go();
  if (!p) {
    print_debug(605, nullptr);
    return nullptr;
  }
  if (isInvalid(p->dcom)) return nullptr;
  if (p->size == 0 || p->size > MAX_TEXT) {
    print_debug(606, nullptr);
    return nullptr;
  }
  auto* t = static_cast<char*>(give_mem(uint32_t(p->size) + 1, 44));
  if (!t) return nullptr;
  if (!pasp_read_inf(p->dcom, t, p->size, F_COMM)) {
    free_mem(t, 44);
    return nullptr;
  }
  t[p->size] = 0;
  // A slot keeps one loaded text: one read before is freed now (a failed
  // read above leaves it in place for whoever still holds it).
  clear_comm(p->dcom);
  QUE[p->dcom].text_mem = t;
  return t;
}

int c_give_d(t_pascom* p) {
  arx_clear_err(P_LINE);
  rs_go();
  if (!p) {
    print_debug(603, nullptr);
    return 0;
  }
  if (isInvalid(p->dcom)) return 0;
  if (p->size == 0 || p->size > MAX_TEXT) {
    print_debug(604, nullptr);
    return 0;
  }
  const uint32_t from = p->schem ? p->schem_head : p->dcom;
  if (isInvalid(from) || !pasp_read_inf_d(from, p->size, F_COMM)) return 0;
  clear_comm(p->dcom);
  return 1;
}

void clear_comm(uint32_t slot) {
  SQUE* q = que_yk(slot);
  if (!q || !q->text_mem) return;
  free_mem(q->text_mem, 0);
  q->text_mem = nullptr;
}

// ---------------------------------------------------------------- confirming

// Countries 1..15 have their entries; any other is counted nowhere.
void count_countries(int prt, int c, int d) {
  t_stat_zuv& st = STAT_ZUV;
  if (prt <= 2) {
    count(st.ST_COUNT_QUIC_INP, c - 1);
    count(st.ST_COUNT_QUIC_OUT, d - 1);
  } else {
    count(st.ST_COUNT_SIMPL_INP, c - 1);
    count(st.ST_COUNT_SIMPL_OUT, d - 1);
  }
}

void recall_trafic(const t_pascom* p) {
  t_stat_zuv& st = STAT_ZUV;
  DESLN* d = me();
  count(st.ST_DESTR_PRT, p->prt);
  count(st.ST_DESTR_CTG, p->ctg);
  if (d && d->stat_ln) count(d->stat_ln->tran, p->prt);
  if (p->pr_cng) ++st.ST_CNG;
  if (p->pr_region != 0) count(st.ST_REGION, p->pr_region);  // regions 15..31 have no entry
  if (p->pr_zas) ++st.ST_SEND_UP;
  if (p->numroute != 0) ++st.ST_ROUND;
  const bool from_here = p->route_pod == ROUTE_LOC || isAT_ROUTE_LOC(p->route_pod);
  const bool to_here = p->route == ROUTE_LOC || isAT_ROUTE_LOC(p->route);
  if (from_here) ++(to_here ? st.ST_LOCAL : st.ST_OUT);
  else ++(to_here ? st.ST_INP : st.ST_TRANS);
  const int own = ind_give_country(ROUTE_LOC), dest = ind_give_country(p->route);
  if (own == 0 || dest == 0 || p->country == 0) ++st.ST_REST;
  else count_countries(p->prt, p->country, dest);
  const bool rec_exchange = TABLIN && p->ln_rec < QLINES_TOTAL && is_exchange(TABLIN[p->ln_rec].type_line);
  if (!rec_exchange && is_exchange(p->lnapr)) ++st.ST_COUNT_PC_AT;
  control_stat_zuv();
  control_stat_ln();
  if (F_KK_STAT >= 0) ZUV_flush(F_KK_STAT);
}

int c_destroy(t_pascom* p) {
  arx_clear_err(P_LINE);
  rs_go();
  if (!p) {
    print_debug(587, nullptr);
    return 0;
  }
  p->lastEvent = getNewIdEvent();
  if (p->type == 1) return c_delete(p);
  if (p->ctg == 8) {
    recall_trafic(p);
    return c_delete(p);
  }
  if (isInvalid(p->dcom)) {
    print_debug(588, nullptr);
    return 0;
  }
  const uint32_t slot = p->dcom;
  SQUE* qp = que_yk(slot);
  if (!qp) {
    print_debug(589, nullptr);
    return 0;
  }
  SQUE& q = *qp;
  if (q.nom_napr < 0 || q.nom_napr >= MAX_QNAPR || q.nom_que > 2) {
    print_debug(590, nullptr);
    return 0;
  }
  const int napr = q.nom_napr, que = q.nom_que, prt = q.nom_prt;
  const int32_t waited = q.time_que;
  const uint32_t next = q.next, priv = q.priv;
  tarx_corr_dec(napr, que);
  napr_line_dd(napr);
  if (p->unic != 0 && prt == p->prt && prt < 5 && waited > TIME_WAIT[prt]) {
    char t[96];
    std::snprintf(t, sizeof t, "\n%02d:%02d:%02d Замедлена %s УН %08ld на напр %03d"_866, TEK_TIME.ti_hour,
                  TEK_TIME.ti_min, TEK_TIME.ti_sec, text_prt_tlg[prt], long(p->unic), napr);
    write_prot(t, -1);
    ++STAT_ZUV.ST_SLOW[prt];
    p->status = 2;
    if (DESLN* d = me(); d && d->stat_ln) ++d->stat_ln->slow[prt];
  }
  q.time_tr = p->tr_time;
  q.time_que = waited;
  q.lastEvent = p->lastEvent;
  if (que == 2) {
    // Confirmed twice: it leaves its place in queue 2 before it is appended
    // there again.
    que_del(slot);
    q.time_tr = p->tr_time;
    que_ins(slot, napr, 2, 0);
  } else if (que_ins(slot, napr, 2, 0)) {
    que_relink(priv, next, napr, que, prt);
  }
  if (is_trf_at(p->ln_rec)) end_tarif_at(p);
  pasp_write(p, slot);
  q.count_tr = int16_t(p->ncom_tr);
  q.line_tr = int16_t(P_LINE);
  std::memcpy(q.kas_num1, p->kas_num1, 15);
  tarx_corr_inc(napr, 2);
  write_que(slot, get_ord_count(napr, 2, 'E'));
  if (p->schem) send_att_sxem(p->schem, 0);
  recall_trafic(p);
  if (jr_on()) SaveEvntTrxForRsv(c_DST, slot, &q, p, nullptr);
  clear_comm(slot);
  attention_delete(p);
  free_mem(p, 0);
  napr_line_dd(napr);
  return 1;
}

// ---------------------------------------------------------------- returning

int tarx_go_STB(t_pascom* p, STB_ROUTE* target) {
  if (isRESERV || !p || isInvalid(p->dcom) || !target) return 0;
  if (target->type == tln_KCC && STB_KCC == STB_PROT && STB_SBR) target = STB_SBR;
  if (p->numroute < 2 && target != STB_IND) route_trace(p, target->num);
  p->lnapr = target->type;
  p->nnapr = target->num;
  route_prim(p);
  // The queue follows the passport: when the final step moved the telegram
  // on, it waits where the passport says.
  const int napr = napr_ok(p->nnapr) ? p->nnapr : target->num;
  SQUE& q = QUE[p->dcom];
  q.nom_napr = int16_t(napr);
  q.nom_que = 0;
  q.nom_prt = uint8_t(p->prt < 5 ? p->prt : 4);
  return jr_que_copy(p->dcom, napr, 0, q.nom_prt);
}

int c_back(t_pascom* p, int reason) {
  arx_clear_err(P_LINE);
  rs_go();
  if (!p) {
    print_debug(596, nullptr);
    return 0;
  }
  if (isInvalid(p->dcom)) {
    print_debug(597, nullptr);
    return 0;
  }
  p->count_rep = uint8_t((p->count_rep + 1) & 15);
  const uint32_t slot = p->dcom;
  SQUE* qp = que_yk(slot);
  if (!qp) return 0;
  if (qp->nom_que != 1) {
    print_debug(598, nullptr);
    return 0;
  }
  SQUE& q = *qp;
  const int napr = q.nom_napr;
  const int32_t waited = q.time_que;
  tarx_corr_dec(napr, 1);
  if (!que_del(slot)) return 0;
  napr_line_dd(napr);

  enum { BACK, MOVE, BYPASS, RMOTY } how = BACK;
  STB_ROUTE* target = nullptr;
  const STB_ROUTE* D = route_l_des(p->nnapr);
  const int pp = p->prt, qprt = q.nom_prt;
  const DESLN* d = me();
  if (D && is_exchange(D->type)) {
    if ((pp != 1 || p->count_rep <= 3) && p->count_rep <= Q_AUTO_RETRY) {
      how = BACK;
    } else {
      p->nline = -1;
      q.time_que = waited;
      if (d && is_exchange(d->type_line)) {
        ++STAT_ZUV.ST_INTR_AT;
        control_stat_zuv();
      }
      // The substitute index of an exchange direction shares its place with
      // the trunk form of the office record.
      const int n = D->ptMAG.ind > 0 ? test_6index(D->ptMAG.ind, D->ptMAG.net) : 0;
      if (napr_ok(n)) {
        how = MOVE;
        target = TB_NAPR[n];
      } else {
        how = RMOTY;
      }
    }
  } else if ((qprt == 0 || qprt == 1) && waited >= TIME_DELAY[qprt]) {
    // It is no longer being given: the bypass, which is refused to a
    // telegram in queue 1, may take it.
    q.nom_que = 0;
    if (route_obx(p, &q)) {
      p->nline = -1;
      how = BYPASS;
    } else {
      q.time_que = waited;
      p->nline = -1;
      how = MOVE;
      target = qprt == 0 ? STB_OBT : STB_KCC;
    }
  } else if ((qprt == 0 || qprt == 1) && p->count_rep > 4 && pp == 1 && !p->KCC) {
    how = MOVE;
    target = STB_KCC;
  } else if ((qprt == 0 || qprt == 1) && p->count_rep >= 4 && pp == 0) {
    how = MOVE;
    p->nline = -1;
    target = STB_OBT;
  } else if (p->count_rep < 4 || (d && prow_type_rk(d)) || p->KCC || p->type == 1) {
    how = BACK;
  } else {
    p->nline = -1;
    how = MOVE;
    target = STB_KCC;
  }

  bool own_event = false;
  if (how == RMOTY) {
    go_RMOTY(p, &q);
  } else {
    if (how == BACK) {
      q.nom_que = 0;
      q.nom_napr = int16_t(napr);
      if (reason & 1) p->status = 3;
    } else if (how == MOVE) {
      own_event = tarx_go_STB(p, target) != 0;
    } else {
      q.nom_napr = p->nnapr;
    }
    q.time_que = waited;
    const uint32_t ev = getNewIdEvent();
    p->lastEvent = ev;
    q.lastEvent = ev;
    const int to = q.nom_napr, prt = q.nom_prt < 5 ? q.nom_prt : 4;
    que_ins_s(slot, to, 0, prt);
    q.kpow = uint8_t((q.kpow + 1) & 15);
    pasp_write(p, slot);
    tarx_corr_inc(to, 0);
    if (p->schem) send_att_sxem(p->schem, 0);
    if (jr_on() && !p->pr_not_rsv && !own_event) SaveEvntTrxForRsv(c_BACK, slot, &q, p, nullptr);
  }
  clear_comm(slot);
  write_que(slot, get_ord_count(q.nom_napr, 0, 'S'));
  napr_line_dd(q.nom_napr);
  free_mem(p, 0);
  return 1;
}

// ---------------------------------------------------------------- repeats

int32_t find_comm_n(int number) {
  const STB_ROUTE* np = my_napr();
  const SCAT* c = np ? cat_yk(np->num) : nullptr;
  if (!c) return -1;
  uint32_t visited = 0;
  for (uint32_t s = c->COMME[10]; s != NO_SLOT && visited < c->KCOMM[10]; ++visited, s = QUE[s].priv)
    if (QUE[s].count_tr == number && QUE[s].line_tr == int16_t(P_LINE)) return int32_t(s);
  return -1;
}

// The numbers run as the line's counters do: a trunk's from 0 to 9999 (9999
// is followed by 0), any other line's from 1 to 999 (999 by 1). The walk is
// bounded by that range: a far end cannot make it ask about more numbers
// than there are (and so store more notices).
void find_comm(int first, int count, int add_repeat) {
  arx_clear_err(P_LINE);
  rs_go();
  DESLN* d = me();
  const bool trunk = d && d->type_line == tln_MAG;
  const int low = trunk ? 0 : 1, top = trunk ? 9999 : 999;
  if (first < low || first > top || count < 1) {
    print_debug(43, nullptr);
    return;
  }
  if (count > top - low + 1) count = top - low + 1;
  int last = first;
  for (int i = 1; i < count; ++i) last = last == top ? low : last + 1;
  STB_ROUTE* np = my_napr();
  if (!np) return;
  const int napr = np->num;
  const t_stln own = np->status;
  np->status = S_RS;
  for (int i = 0, n = last; i < count; ++i, n = n == low ? top : n - 1) {
    const int32_t s = find_comm_n(n);
    t_pascom p{};
    const bool have = s >= 0 && pasp_read(&p, uint32_t(s), F_PASP);
    if (!have || p.prt == 0 || p.ctg == 1 || p.count_rep > 4) {
      f0_ccA(have ? &p : nullptr, n, P_LINE);
      continue;
    }
    SQUE& q = QUE[s];
    tarx_corr_dec(napr, 2);
    const int32_t waited = q.time_que;
    que_del(uint32_t(s));
    q.time_que = waited;
    que_ins_s(uint32_t(s), napr, 0, 1);
    q.line = int16_t(P_LINE);
    tarx_corr_inc(napr, 0);
    if (add_repeat) p.count_rep = uint8_t((p.count_rep + 1) & 15);
    p.status = 3;
    p.nline = int16_t(P_LINE);
    // The reserve makes the same move (a return from queue 2 can only be a
    // repeat's); once it has, the telegram's give and return are journaled
    // as any other's. Without the record it is marked so that they are not.
    const bool journaled = jr_on() && SaveEvntTrxForRsv(c_BACK, uint32_t(s), &q, &p, nullptr);
    p.pr_not_rsv = journaled ? 0 : 1;
    pasp_write(&p, uint32_t(s));
    write_que(uint32_t(s), get_ord_count(napr, 0, 'S'));
  }
  // The direction's own state returns (an operator's block or a schedule
  // state survives the repeat).
  if (np == route_l_des(napr) && np->status == S_RS) np->status = own;
}
