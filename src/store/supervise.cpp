// Store supervision, driven by the clock process: the ageing of waiting
// telegrams every ten seconds (corr_que_time); the minute check
// (sob_tim_min) that switches directions in and out of their weekly
// working periods and tells their lines, marks slow telegrams, warns about
// waiting priority-1 telegrams and moves telegrams that waited too long to
// a bypass or the schedule's alternative; the hourly mark and the check of
// telegrams held by lines too long; the rockets' timeline inside the
// attention list's walk; and the working periods themselves (prow_bw, and
// skip_BT_in_slow for the downtime of a restart).
//
// Owned by the store. Runs in the clock process (the operator's date
// editor and the printer's clock directive run the minute check too); the
// minute check yields once per direction with waiting telegrams and the
// held-telegram check once per list, and walks each list without yielding.
// Unreadable passports and missing targets leave a telegram where it is.
#include <cstdio>
#include <cstring>
#include <string>

#include "config/linestate.h"
#include "config/services.h"
#include "kernel/kernel.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "platform/cp866.h"
#include "protlog/protlog.h"
#include "run/run.h"
#include "standby/standby.h"
#include "stat/stat.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/linetrace.h"
#include "tables/params.h"
#include "telegram/dialog.h"
#include "telegram/telegram.h"
#include "titlebar/cells.h"

namespace {

constexpr int kDay = 1440;

// A direction's own weekly record, null when it has none (or the shared one).
const SBLOCK_TIME* own_week(const STB_ROUTE* np) { return np && np->blt && np->blt != BLT ? np->blt : nullptr; }

int minute_of(int h, int m) { return h * 60 + m; }

// Whether a minute of the day lies inside a day's working period: [start,
// end] with both ends inside; for an end before the start, outside only
// between the end and the start; start equal to end: never.
bool inside(const SBL_TIM& e, int m) {
  const int st = minute_of(e.st_hour, e.st_min), en = minute_of(e.en_hour, e.en_min);
  if (st == en) return false;
  if (st < en) return m >= st && m <= en;
  return m >= st || m <= en;
}

// The minutes of [lo, hi) of one day outside its working period.
int outside_minutes(const SBL_TIM& e, int lo, int hi) {
  if (e.st_hour == 31 || hi <= lo) return 0;
  const int st = minute_of(e.st_hour, e.st_min), en = minute_of(e.en_hour, e.en_min);
  auto overlap = [&](int a, int b) {  // minutes of [a, b) within [lo, hi)
    const int x = a > lo ? a : lo, y = b < hi ? b : hi;
    return y > x ? y - x : 0;
  };
  int in = 0;
  if (st < en) in = overlap(st, en + 1);
  else if (st > en) in = overlap(0, en + 1) + overlap(st, kDay);
  const int out = (hi - lo) - in;
  return out > 0 ? out : 0;
}

// Days since 1970-01-01 of a civil date.
long civil_days(int y, int m, int d) {
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return long(era) * 146097 + doe - 719468;
}

int week_day(long days) { return int(((days + 3) % 7 + 7) % 7); }  // Monday 0

template <class F>
void for_lines(const STB_ROUTE* np, F f) {
  if (!np || !TABLIN) return;
  int l = np->line1;
  for (int k = 0; l >= 0 && l < QLINES_TOTAL && k < np->kline; ++k, l = TABLIN[l].next_ln_pr) f(l, TABLIN[l]);
}

uint8_t* slow_flag(STB_ROUTE* np, int prt) {
  switch (prt) {
    case 0: return &np->slow_rk;
    case 1: return &np->slow_av;
    case 2: return &np->slow_qw;
    case 3: return &np->slow_sm;
    default: return nullptr;
  }
}

// The alarm row, then the warning.
void prot_warning(const char* text) {
  prot_alarm_row();
  write_prot(text, -1);
}

// The move of one waiting telegram (step 3.4 of the minute check); 1 when
// it was queued anew.
int move_delayed(STB_ROUTE* np, uint32_t slot) {
  SQUE& q = QUE[slot];
  t_pascom p{};
  if (!pasp_read(&p, slot, F_PASP)) return 0;
  if (np->status == S_BT) {
    if (!route_prim(&p)) return 0;
    pasp_write(&p, slot);
    if (p.numroute >= 2) q.disable_obx = 1;
  } else {
    if (np->status != S_BD && np->obxBD) return 0;
    if (!route_obx(&p, &q)) return 0;
    pasp_write(&p, slot);
  }
  const int32_t waited = q.time_que;
  tarx_corr_dec(q.nom_napr, 0);
  que_del(slot);
  napr_line_dd(np->num);
  q.time_que = waited;
  go_new_napr(&p, &q);
  return 1;
}

// Step 3.4: the lists of queue 0 of one direction. 1 when a telegram moved.
int walk_queue0(STB_ROUTE* np) {
  const int napr = np->num;
  const int32_t n = c_give_comm_all(napr, 0);
  if (n <= 0) return 0;
  if (n > np->que) {
    np->que = uint16_t(n);
    control_stat_np(napr);
  }
  cont_flush_id();
  rs_go_timer();
  int moved = 0;
  uint32_t looked_all = 0;
  for (int prt = 1; prt < 5; ++prt) {
    // The list as it is now; a telegram queued anew at its tail is not
    // looked at again in this minute.
    uint32_t left = CAT[napr].KCOMM[prt];
    uint32_t k = 0;
    for (uint32_t s = CAT[napr].COMM[prt]; s != NO_SLOT && left > 0 && looked_all < uint32_t(EMK_TARX);
         ++k, --left, ++looked_all) {
      SQUE& q = QUE[s];
      const uint32_t next = q.next;
      const int32_t tq = q.time_que;
      const int32_t half = TIME_DELAY[prt] / 2 + 1;
      if (prt == 1 && tq / half == 1 && k == 0) {
        char t[96];
        std::snprintf(t, sizeof t, "\r\n%02d:%02d:%02d Проследите за АВИА на напр:%03d"_866, TEK_TIME.ti_hour,
                      TEK_TIME.ti_min, TEK_TIME.ti_sec, napr);
        prot_warning(t);
      }
      if (tq >= TIME_WAIT[prt]) {
        q.pr_slow = 1;
        if (uint8_t* f = slow_flag(np, prt)) *f = 1;
      }
      if (!q.disable_obx && k < 10 && (np->status == S_BT || tq >= TIME_DELAY[prt]))
        moved |= move_delayed(np, s);
      s = next;
    }
  }
  return moved;
}

}  // namespace

// ---------------------------------------------------------------- working periods

int prow_bw(int napr) {
  const STB_ROUTE* np = route_l_des(napr);
  const SBLOCK_TIME* w = own_week(np);
  const int day = get_week_day();
  if (!w || day < 0 || day > 6) return 1;
  const SBL_TIM& e = w->bl_tim[day];
  if (e.st_hour == 31) return 1;
  return inside(e, minute_of(TEK_TIME.ti_hour, TEK_TIME.ti_min)) ? 1 : 0;
}

int prow_bw_10(int napr) {
  const STB_ROUTE* np = route_l_des(napr);
  const SBLOCK_TIME* w = own_week(np);
  if (!np || np->type != tln_ODP || !w) return 0;
  int day = get_week_day();
  int m = minute_of(TEK_TIME.ti_hour, TEK_TIME.ti_min);
  if (m >= minute_of(23, 51)) {  // tomorrow's period, counted from its midnight
    day = (day + 1) % 7;
    m -= kDay;
  }
  if (day < 0 || day > 6) return 0;
  const SBL_TIM& e = w->bl_tim[day];
  if (e.en_hour == 31 || e.st_hour == 31) return 0;
  return m == minute_of(e.en_hour, e.en_min) - 10 ? 1 : 0;
}

uint32_t skip_BT_in_slow(int napr, uint32_t* now, uint32_t* since) {
  if (*now < ZUV_TIME_FLOOR) *now = ZUV_TIME_FLOOR;
  if (*since < ZUV_TIME_FLOOR) *since = ZUV_TIME_FLOOR;
  const SBLOCK_TIME* w = own_week(route_l_des(napr));
  if (!w || *now < *since) return 0;
  ZDATE d0, d1;
  ZTIME t0, t1;
  ZUVunixtodos(*since, &d0, &t0);
  ZUVunixtodos(*now, &d1, &t1);
  const long first = civil_days(d0.da_year, d0.da_mon, d0.da_day);
  const long last = civil_days(d1.da_year, d1.da_mon, d1.da_day);
  uint64_t minutes = 0;
  for (long day = first; day <= last; ++day) {
    const int lo = day == first ? minute_of(t0.ti_hour, t0.ti_min) : 0;
    const int hi = day == last ? minute_of(t1.ti_hour, t1.ti_min) : kDay;
    minutes += uint64_t(outside_minutes(w->bl_tim[week_day(day)], lo, hi));
  }
  const uint64_t secs = minutes * 60;
  return secs > UINT32_MAX ? UINT32_MAX : uint32_t(secs);
}

int is_state_line_in(int napr, t_stln state) {
  int found = 0;
  for_lines(route_l_des(napr), [&](int, const DESLN& d) { found |= d.state_line == state; });
  return found;
}

void set_state_np(int napr, t_stln state) {
  STB_ROUTE* np = route_l_des(napr);
  if (!np) return;
  np->status = state;
  napr_line_dd(napr);
  // The lines window draws the running process's row: each line's in turn.
  const uint16_t me = P_LINE;
  for_lines(np, [](int l, const DESLN&) {
    P_LINE = uint16_t(l);
    line_displ();
  });
  P_LINE = me;
}

void send_status_go_bt(int napr) {
  STB_ROUTE* np = route_l_des(napr);
  if (!np || np->status == S_BT || np->status == S_BD) return;
  for_lines(np, [](int l, DESLN& d) {
    d.state_line_priv = d.state_line;
    send_yk(l, 4, S_BT, 1);
  });
}

void check_status_ln_in_bt(int napr) {
  STB_ROUTE* np = route_l_des(napr);
  if (!np || np->status != S_BT) return;
  for_lines(np, [](int l, DESLN& d) {
    if (d.state_line == S_BT) return;
    d.state_line_priv = d.state_line;
    send_yk(l, 4, S_BT, 1);
  });
}

void send_status_out_bt(int napr) {
  for_lines(route_l_des(napr), [](int l, DESLN& d) {
    if (d.state_line_priv != S_BD) d.state_line_priv = S_BA;
    send_yk(l, 4, d.state_line_priv, 1);
  });
}

void send_ck_bt_10(int napr) {
  for_lines(route_l_des(napr), [](int l, const DESLN&) { send_yk(l, 15, 0, 0); });
}

void send_ck_new_day_10(int napr) {
  for_lines(route_l_des(napr), [](int l, const DESLN&) { send_yk(l, 14, 0, 0); });
}

// ---------------------------------------------------------------- the clock's supervision

void corr_que_time(int16_t seconds) {
  if (!CAT || !QUE) return;
  uint32_t seen = 0;
  for (int n = 1; n < MAX_QNAPR && seen < uint32_t(EMK_TARX); ++n) {
    const STB_ROUTE* np = route_l_des(n);
    if (!np || np->status == S_BT) continue;
    for (int prt = 0; prt < 5; ++prt)
      for (uint32_t s = CAT[n].COMM[prt]; s != NO_SLOT && seen < uint32_t(EMK_TARX); s = QUE[s].next, ++seen)
        QUE[s].time_que += seconds;
  }
}

void sob_tim_hour() {
  if (jr_on()) SaveTmrForRsv(21);
  write_prot_time(-1);
}

void CheckTlgMod() {
  if (isRESERV || !CAT || !QUE) return;
  const uint32_t now = zuv_now();
  for (int n = 1; n < MAX_QNAPR; ++n) {
    if (!route_l_des(n)) continue;
    for (int prt = 0; prt < 5; ++prt) {
      if (c_give_comm(n, 1, prt) == 0) continue;
      uint32_t k = 0;
      for (uint32_t s = CAT[n].COMM[5 + prt]; s != NO_SLOT && k < CAT[n].KCOMM[5 + prt] && k < uint32_t(EMK_TARX);
           s = QUE[s].next, ++k)
        if (now > QUE[s].m_time && now - QUE[s].m_time > 1199) {
          char t[96];
          std::snprintf(t, sizeof t, "\r\n%02d:%02d:%02d Задержка выдачи тлг:%08ld на напр:%03d"_866,
                        TEK_TIME.ti_hour, TEK_TIME.ti_min, TEK_TIME.ti_sec, long(QUE[s].unic), n);
          prot_warning(t);
        }
      rs_go_timer();
    }
  }
}

void sob_tim_min() {
  inf_disk();
  inf_BVS();
  gl_n_screen(0, 0);
  if (REQUEST_NEW_DAY) {
    REQUEST_NEW_DAY = 0;
    write_inp_rs(make_siors(EV_TIMER, uint16_t(TIMER_PROC_SEC), 122));
  }
  if (isRESERV || !TB_NAPR) return;
  const int hour = TEK_TIME.ti_hour, min = TEK_TIME.ti_min;
  int moved = 0;
  for (int n = 1; n < MAX_QNAPR; ++n) {
    STB_ROUTE* np = route_l_des(n);
    if (!np) continue;
    if (np->type == tln_ODP || np->type == tln_PT) {
      if (prow_bw_10(n)) send_ck_bt_10(n);
      if (hour == 23 && min == 50) send_ck_new_day_10(n);
    }
    if (!prow_bw(n)) {
      if (np->status != S_BT && np->status != S_BD) {
        send_status_go_bt(n);
        set_state_np(n, S_BT);
      } else if (np->status == S_BT) {
        check_status_ln_in_bt(n);
      }
    } else if (np->status == S_BT || is_state_line_in(n, S_BT)) {
      send_status_out_bt(n);
      set_state_np(n, S_PB);
    }
    np->slow_rk = np->slow_av = np->slow_qw = np->slow_sm = 0;
    moved |= walk_queue0(np);
  }
  if (moved) control_stat_zuv();
  if (min == 0) sob_tim_hour();
  if (min % 5 == 0) CheckTlgMod();
}

// ---------------------------------------------------------------- rockets

void slow_rocket(uint32_t slot) {
  SQUE* qp = que_yk(slot);
  if (isRESERV || isInvalid(slot) || !qp || qp->nom_napr == -1 || qp->nom_que != 0) return;
  SQUE& q = *qp;
  t_pascom p{};
  if (!pasp_read(&p, slot, F_PASP)) return;
  q.pr_slow = 1;
  if (!route_obx(&p, &q)) {
    if (p.numroute < 2 && q.time_que < TIME_ROCKET - 60) return;
    if (!STB_SD) return;
    p.nline = -1;
    p.nnapr = STB_SD->num;
    p.lnapr = STB_SD->type;
    if (p.numroute == 0) {
      p.numroute = 1;
      p.trass_obx[0] = {STB_SD->num, -1};
    }
  }
  const int32_t waited = q.time_que;
  tarx_corr_dec(q.nom_napr, 0);
  const int from = q.nom_napr;
  que_del(slot);
  napr_line_dd(from);
  q.time_que = waited;
  go_new_napr(&p, &q);
  pasp_write(&p, slot);
  control_stat_zuv();
}

namespace {

bool obt_wants_end() { return STB_OBT && STB_OBT->type != tln_OBT; }

// Hands a report text to the store for the processing workplace.
void report_to_obt(const std::string& text, int prt) {
  if (!STB_OBT) return;
  auto* t = static_cast<char*>(give_mem(uint32_t(text.size() + 1), 47));
  if (!t) return;
  std::memcpy(t, text.c_str(), text.size() + 1);
  if (prt == 2) c_creat_BHC_qu(t, STB_OBT->num, -1, -1);
  else c_creat_BHC_prt(t, STB_OBT->num, -1, prt, -1);
}

// A copy's slot still holds the copy of this control: another telegram may
// have taken it since the copy left the store.
bool owns(const S_WORK_SXEM* w, uint32_t slot) {
  const SQUE* q = slot != NO_SLOT ? que_yk(slot) : nullptr;
  return !w || (q && q->sxem == w);
}

// The state report of a single rocket; its line is left out when the
// rocket's slot went to another telegram.
void report_rocket(uint32_t slot, const S_WORK_SXEM* w, int flag) {
  t_pascom p{};
  if (isInvalid(slot) || !pasp_read(&p, slot, F_PASP)) return;
  std::string t = "\n\r--- PАКЕТА "_866;
  if (owns(w, slot)) inf_rocket(slot, int32_t(p.route) * 1000 + p.index, p.type_net, t, flag);
  if (obt_wants_end()) t += "\n\rНННН  \n\r"_866;
  if (t.size() > 99) t.resize(99);  // the report's 100 bytes
  report_to_obt(t, 2);
}

}  // namespace

void displ_state_rc(uint32_t slot, int flag) { report_rocket(slot, nullptr, flag); }

void displ_state_rocket(const S_WORK_SXEM* w, int flag) {
  if (!w) return;
  const S_SXEM* s = find_sxem(w->nom);
  char head[96];
  std::snprintf(head, sizeof head, "%s%03d ---\n\r",
                flag ? "\n\r--- ОБРАБОТКА СХЕМHОЙ PАКЕТЫ "_866 : "\n\r--- КОНЕЦ ОБРАБОТКИ СХЕМHОЙ PАКЕТЫ "_866,
                w->nom);
  const std::string close = "\n\r----------------------------------------" +
                            std::string(obt_wants_end() ? "\n\rНННН  \n\r"_866 : "");
  std::string page = head;
  int k = 0;
  for (int m = 0; s && s->ind && m < s->k_member && k < w->k_member; ++m)
    for (int c = 0; c < s->ind[m].q_copy && k < w->k_member; ++c, ++k) {
      inf_rocket(owns(w, w->member[k]) ? w->member[k] : NO_SLOT, int32_t(s->ind[m].ind), s->ind[m].net, page,
                 flag);
      if (page.size() > 5039) {
        report_to_obt(page + close, 1);
        page = head;
      }
    }
  report_to_obt(page + close, 1);
}

// The timeline of one rocket's control (the attention list's walk calls it
// every ten seconds while the control runs).
void rocket_control(S_ATTENTION* entry, int16_t step) {
  S_WORK_SXEM* w = entry ? entry->swx : nullptr;
  if (!w || w->prt != 0) return;
  const int t = w->time_live;
  if (t <= 0 || (t % 60 != 0 && t != TIME_ROCKET)) return;
  const bool single = w->nom == 0;
  if (t >= TIME_ROCKET && t % 60 == 0) {
    // Still under control after this report: the running form.
    const int flag = t + step < TIME_SXEM[0] + step ? 1 : 0;
    if (single) report_rocket(w->member[0], w, flag);
    else displ_state_rocket(w, flag);
  }
  const int copies = single ? 1 : w->k_member;
  for (int i = 0; i < copies; ++i) {
    // Storing a report yields: the rocket may have been confirmed meanwhile.
    if (!attention_has(entry, w)) return;
    const uint32_t slot = w->member[i];
    SQUE* q = slot != NO_SLOT ? que_yk(slot) : nullptr;
    // A copy that left the store may have given its slot to a later
    // telegram, which is not this control's business.
    if (!q || isInvalid(slot) || q->nom_napr == -1 || !owns(w, slot)) continue;
    t_pascom p{};
    if (!pasp_read(&p, slot, F_PASP) || p.prt != 0) continue;
    if (t <= TIME_ROCKET && (t % 120 == 0 || t % 300 == 0)) {
      if (q->nom_que == 0) slow_rocket(slot);
    } else if (t <= TIME_ROCKET && t % 60 == 0) {
      if (i == 0) f0_diag_PP(&p);
    } else if (t >= TIME_ROCKET) {
      control_stat_zuv();
      if (q->nom_que == 0 && (!STB_OBT || q->nom_napr != STB_OBT->num)) c_delete_no_fr(&p, 0);
    }
  }
}
