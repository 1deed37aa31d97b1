/*
 * Draws the store's attention queue as a table and runs the key loop over it. pbk_inf waits for a
 * key, acts on it and redraws: pbk_scr rebuilds the frame, and pbk_screen fills in the body that
 * TYPE_SCREEN selects. The entry under the cursor is not kept between keys; korr_att finds it
 * again from ATT_LINE each time. Q_ATT is recounted whenever the list is drawn, and both the
 * highlight and the downward cursor move depend on it, so the list must be drawn before either.
 */
#include "operator/attwin.h"

#include <cstdio>
#include <string>

#include "config/windows.h"
#include "console/kb.h"
#include "console/menu.h"
#include "console/syswin.h"
#include "console/window.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "operator/dirwin.h"
#include "run/run.h"
#include "platform/cp866.h"
#include "store/attention.h"
#include "store/findwin.h"
#include "store/queues.h"
#include "store/route.h"
#include "store/schemes.h"
#include "store/store.h"
#include "tables/directions.h"
#include "tables/names.h"
#include "tables/params.h"

namespace {

// Kept between openings, but for the cursor row.
int TYPE_SCREEN = 0;
constexpr int NS_NOM = 1, NLINE = 4, KLINE = 14;
// ATT_LINE counts from 0 at the top row of the list; Q_ATT never exceeds KLINE, because only rows
// actually drawn are counted.
int ATT_LINE = 0, Q_ATT = 0;  // the cursor row, the entries shown

WN_ts* win() { return wn[2]; }

// The entry at the cursor row as the list stands now: the store adds and
// removes entries while the window waits.
S_ATTENTION* korr_att() {
  // Null when the queue holds fewer than ATT_LINE + 1 entries, so callers test the result before
  // use.
  S_ATTENTION* e = AT_QUE;
  for (int k = 0; e && k < ATT_LINE; ++k) e = e->next;
  return ATT_LINE < KLINE ? e : nullptr;
}

// Whole minutes from t to the centre's clock.
long age_minutes(uint32_t t) { return long(zuv_now() / 60) - long(t / 60); }

void date_time(uint32_t t, char* out, size_t n) {
  ZDATE d;
  ZTIME tm;
  ZUVunixtodos(t, &d, &tm);
  // The remainders hold each number to its column width, so the columns after it in the row stay
  // aligned.
  std::snprintf(out, n, "%02d.%02d.%04d %02d:%02d", d.da_day % 100, d.da_mon % 100, d.da_year % 10000,
                tm.ti_hour % 100, tm.ti_min % 100);
}

const char* kind(t_att t) {
  switch (t) {
    case at_KRIPT: return "Крипт   "_866;
    case at_ROCKET: return "Ракета  "_866;
    case at_BP: return "В.прав. "_866;
    case at_SX: return "Схема   "_866;
    default: return "        ";
  }
}

// An entry with no scheme record shows scheme 000 and one copy; one whose telegram has no queue
// record, or no positive direction number, shows direction 000.
void att_print(const S_ATTENTION* e, int row) {
  const S_WORK_SXEM* w = e->swx;
  const SQUE* q = que_yk(e->dcom);
  char when[32], t[128];
  date_time(e->time_creat, when, sizeof when);
  std::snprintf(t, sizeof t, "%s %03d    %09lu %03u   %s     %04ld     %03ld", kind(e->type_att), w ? int(w->nom) : 0,
                static_cast<unsigned long>(e->dcom), q && q->nom_napr > 0 ? unsigned(q->nom_napr) : 0u, when,
                age_minutes(e->time_creat), w ? long(w->k_member) : 1L);
  WN_outtext(win(), t, 2, row);
}

// Recolours the row ATT_LINE points to now: to move the highlight, call it with 31 before changing
// ATT_LINE and with 112 after the redraw.
void bar(int attr) {
  if (Q_ATT > 0) WN_atrlin(win(), NS_NOM, NLINE + ATT_LINE, 77, attr);
}

void scr_inf_0() {
  WN_ts* w = win();
  print_razd(w, 1);
  WN_outtext(w, "ТИП      СХЕМА  N         НАПР. ДАТА/ВРЕМЯ         ЗАДЕРЖКА КОПИЙ"_866, 2, 2);
  Q_ATT = 0;
  const S_ATTENTION* e = AT_QUE;
  for (int k = 0; k < KLINE; ++k) {
    print_clear(w, int16_t(NLINE + k));
    // No break here: the rows below the last entry must still be cleared of what an earlier,
    // longer list left there.
    if (!e) continue;
    att_print(e, NLINE + k);
    ++Q_ATT;
    e = e->next;
  }
  char t[8];
  std::snprintf(t, sizeof t, "%03d", Q_ATT);
  WN_outtext(w, t, 70, 0);
}

void scr_inf_1() {
  WN_ts* w = win();
  WN_clear(w);
  wn_draw_bord(2);
  WN_printf(w, 2, 0, 424);
  print_razd(w, 1);
  if (const S_ATTENTION* e = korr_att(); e && e->swx) sxem_screen(e->swx);
}

void pbk_scr() {
  WN_ts* w = win();
  WN_clear(w);
  wn_draw_bord(2);
  WN_printf(w, 2, 0, 425);
  print_razd(w, 1);
  WN_printf(w, 2, 2, 426);
  print_razd(w, 3);
  pbk_screen();
}

// 28 when all lines of the direction are in one and the same of the three states, 30 when only
// some line is in one of them, 31 otherwise. Lines split between two of the states therefore give
// 30. An unknown direction gives 31.
int copy_colour(int napr) {
  const STB_ROUTE* stb = napr >= 1 && napr < MAX_QNAPR && TB_NAPR ? TB_NAPR[napr] : nullptr;
  if (!stb) return 31;
  if (is_all_line_of_dir_in(stb, S_BAr) || is_all_line_of_dir_in(stb, S_BD) || is_all_line_of_dir_in(stb, S_BA))
    return 28;
  if (is_state_line_in(napr, S_BAr) || is_state_line_in(napr, S_BD) || is_state_line_in(napr, S_BA)) return 30;
  return 31;
}

// The reset: the list shown first.
void attwin_reset() {
  TYPE_SCREEN = 0;
  ATT_LINE = Q_ATT = 0;
}

}  // namespace

RESET_ON(RESET_ROOMS, attwin_reset);

// Lays the copies out in cells 17 columns wide, from row 3 down, until the copies or the rows run
// out. The scheme is looked up by number on each call, and nothing is drawn if it is no longer
// found.
void sxem_screen(const S_WORK_SXEM* swx) {
  if (!swx) return;
  const S_SXEM* s = find_sxem(swx->nom);
  if (!s) return;
  WN_ts* w = win();
  char when[32], t[64];
  date_time(swx->tim_creat, when, sizeof when);
  std::snprintf(t, sizeof t, "Схема:%03d/%08lu  %s %04ld"_866, int(swx->nom), static_cast<unsigned long>(swx->unic),
                when, age_minutes(swx->tim_creat));
  WN_outtext(w, t, 2, 2);
  // The scheme may have changed since the telegram was expanded: only the
  // copies both the scheme and the control record hold are shown.
  const int total = sxem_k_member(s), copies = total < swx->k_member ? total : int(swx->k_member);
  const int width = w->ex - w->sx, height = w->ey - w->sy;
  int col = 2, row = 3, member = 0, of_member = 0;
  for (int k = 0; k < copies && row < height; ++k) {
    // Copy k belongs to the member whose copies it falls within.
    while (member < s->k_member && of_member >= (s->ind[member].q_copy & 0x7F)) {
      ++member;
      of_member = 0;
    }
    ++of_member;
    const unsigned long index = member < s->k_member ? static_cast<unsigned long>(s->ind[member].ind) : 0;
    // A copy with no slot, or whose slot has no queue record, is shown as *** without its index.
    const uint32_t slot = swx->member ? swx->member[k] : NO_SLOT;
    const SQUE* q = slot == NO_SLOT ? nullptr : que_yk(slot);
    bool drawn = true;
    if (!q) {
      WN_outtext(w, "***", col + 7, row);
    } else if (q->nom_que == 1 || q->nom_que == 2 || q->nom_que == 0) {
      int colour = 26;
      if (q->nom_que == 1) {
        std::snprintf(t, sizeof t, "Н-%03d/Мод"_866, int(q->nom_napr));
      } else if (q->nom_que == 2) {
        // A copy in queue 2 is left out once prt or its pr_zav_rr is set.
        drawn = swx->prt == 0 && !q->pr_zav_rr;
        colour = 18;
        std::snprintf(t, sizeof t, "Н-%03d/Нзв"_866, int(q->nom_napr));
      } else {
        const int n = q->nom_napr;
        const bool known = n >= 1 && n < MAX_QNAPR && TB_NAPR && TB_NAPR[n];
        std::snprintf(t, sizeof t, "Н-%03d/%.3s"_866, n, known ? yk_stat(TB_NAPR[n]->status) : " ");
        colour = copy_colour(n);
      }
      if (drawn) {
        char head[16];
        std::snprintf(head, sizeof head, "%06lu:", index);
        WN_outtext(w, head, col, row);
        WN_outtxt(w, t, col + 7, row, colour);
      }
    }
    // The member count above has already advanced, so the copies that follow still get their right
    // index.
    if (!drawn) continue;  // the next copy takes this cell
    col += 17;
    // Wraps when another full cell would not fit: at width 78 the cells start at columns 2, 19, 36
    // and 53, and 70 goes to the next row.
    if (col + 17 >= width - 1) {
      col = 2;
      ++row;
    }
  }
}

void pbk_screen() {
  switch (TYPE_SCREEN) {
    case 0: scr_inf_0(); break;
    case 1: scr_inf_1(); break;
    default: break;  // 2 and 3 keep what the window shows
  }
  WN_displ(win());
}

void pbk_inf() {
  P_VIZ = 1;
  ATT_LINE = 0;
  pbk_scr();
  bar(112);
  for (;;) {
    // The callback redraws the body on command event 30 while the loop goes on waiting for a key.
    if (!wait_window_key([] {
          if (ACT_PROC.sourc == EV_CMD && ACT_PROC.s == 30) pbk_screen();
        }))
      return;
    if (stat_c_a()) continue;
    if (prow_c_a()) return;
    const uint16_t cod = KB_COD, scan = KB_SCAN;
    if (cod == 9) {
      const S_ATTENTION* e = korr_att();
      // Tab leads back to the list from any other screen, but leaves the list only if the entry
      // under the cursor has a scheme record.
      TYPE_SCREEN = TYPE_SCREEN != 0 ? 0 : (e && e->swx ? 1 : 0);
      pbk_scr();
      if (TYPE_SCREEN != 1) bar(112);
    } else if (cod == 13) {
      if (const S_ATTENTION* e = korr_att()) {
        // P_VIZ is off while viz_dial runs; afterwards the frame and body are drawn anew.
        P_VIZ = 0;
        viz_dial(e->dcom);
        P_VIZ = 1;
        pbk_scr();
        bar(112);
      }
    } else if (cod != 0) {
      dir_refuse();
    } else if (scan == 59) {
      dir_help("pbk.hlp");
    } else if (scan == 61) {
      // F3 steps through 0, 1, 2, 3 and back to 0, replacing only the body.
      TYPE_SCREEN = TYPE_SCREEN >= 3 ? 0 : TYPE_SCREEN + 1;
      pbk_screen();
    } else if (scan == 72 || scan == 80) {
      bar(31);
      if (scan == 72 && ATT_LINE > 0) --ATT_LINE;
      if (scan == 80 && ATT_LINE < Q_ATT - 1 && ATT_LINE < KLINE - 1) ++ATT_LINE;
      pbk_screen();
      bar(112);
    } else if (scan == 83) {
      S_ATTENTION* e = korr_att();
      // Ages are differences of whole clock minutes, so an entry made at 12:00:59 counts as 11
      // minutes old at 12:11:00 and can be deleted. A younger one is passed over without a tone.
      if (!e || age_minutes(e->time_creat) <= 10) continue;
      // The scheme record is reached through the entry, so it is destroyed before the entry is
      // removed.
      if (e->swx) destroy_sxem(e->swx);
      att_att_del(e);
      pbk_screen();
      bar(112);
    } else {
      dir_refuse();
    }
  }
}
