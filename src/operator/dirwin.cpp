// The directions window (console window 3): one row per direction with its
// queue counts, the entry to the page and parameter editors, deletion, the
// state commands, the queue move and the waiting times (dirwin.h).
//
// The rows come from TB_NAPR at every redraw; DISPL_SCREEN (config/windows.h)
// names the direction on each row, so that other processes redraw a row
// through napr_line_dd while the list is visible (P_VIZ).
#include "operator/dirwin.h"

#include <cstdio>
#include <cstring>

#include "config/directions.h"
#include "config/napr_edit.h"
#include "config/services.h"
#include "config/windows.h"
#include "console/field.h"
#include "console/kb.h"
#include "console/menu.h"
#include "console/syswin.h"
#include "console/window.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "run/run.h"
#include "standby/standby.h"
#include "store/queues.h"
#include "store/route.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/linetrace.h"
#include "tables/names.h"
#include "tables/params.h"

int16_t START_QUE = 0;

namespace {

// Direction number from which the rows are filled. korr() raises it to the next existing
// direction, so after korr() it may differ from the number just assigned.
int16_t START_NP = 0;
// Cursor row counted from 0 at the first list row; its place in the window is NL_LINE + T_LINE_NP.
int16_t T_LINE_NP = 0;
// Selects the view and also serves as the queue index into KCOMM: 0 and 1 show five counts per
// direction, 2 shows one count with the hardware type and the network.
int16_t TYPE_SCREEN = 0;
int32_t ACC = 0;  // the number typed so far

constexpr uint8_t SC_F3 = 61, SC_F5 = 63, SC_F6 = 64, SC_F7 = 65, SC_F8 = 66, SC_F9 = 67;

WN_ts* W() { return wn[2]; }

bool exists(int n) { return TB_NAPR && n >= 0 && n < MAX_QNAPR && TB_NAPR[n]; }
// Looks the number up in TB_NAPR again, because a direction may have been deleted since korr()
// filled the rows. Null for an empty row (-1), a row outside the list or a missing direction.
STB_ROUTE* on_row(int row) {
  const int n = row >= 0 && row < KOL_LINE ? DISPL_SCREEN[row] : -1;
  return n >= 0 && exists(n) ? TB_NAPR[n] : nullptr;
}
STB_ROUTE* cursor() { return on_row(T_LINE_NP); }

// KCOMM is flat, five priorities per queue: queue 2, priority 3 is element 2 * 5 + 3 = 13. Without
// a catalogue record the count reads as 0.
uint32_t count(int napr, int que, int prt) {
  const SCAT* c = CAT ? cat_yk(napr) : nullptr;
  return c ? c->KCOMM[que * 5 + prt] : 0;
}

// Rebuilds DISPL_SCREEN from START_NP upwards, taking existing directions that pass the filter.
// Filled rows are contiguous from row 0 and the rest stay -1; kb_down() and test_null() rely on
// this.
void korr() {
  if (START_NP < 0) START_NP = 0;
  while (START_NP < MAX_QNAPR && !exists(START_NP)) ++START_NP;
  for (int16_t& r : DISPL_SCREEN) r = -1;
  int row = 0;
  for (int n = START_NP; n < MAX_QNAPR && row < KOL_LINE; ++n)
    if (exists(n) && IsOKCheckTmpl(n, TemplateNapr)) DISPL_SCREEN[row++] = int16_t(n);
}
// Walks down to an existing direction and has to run before korr(), which walks upwards. With
// directions 5 and 10 and START_NP stepped from 10 to 9, korr() alone would return to 10; this
// reaches 5. It may stop at 0 without a direction there, and korr() then moves up.
void korr_m() {
  while (START_NP > 0 && !exists(START_NP)) --START_NP;
}

void krs(int row) { WN_atrlin(W(), 2, NL_LINE + row, 77, 112); }
void krs_n(int row) { WN_atrlin(W(), 2, NL_LINE + row, 77, 31); }

// Takes a list row, not a window row. The whole row is coloured first and the marked cells after
// it, since the row attribute would cover them. Mark 2 lands at column 44 + 6 * 2 = 56. View 2
// stops before the marks because it has no priority columns.
void prow_que(int row) {
  const STB_ROUTE* np = on_row(row);
  if (!np) return;
  const int q = TYPE_SCREEN == 2 ? 2 : TYPE_SCREEN;
  bool any = false;
  for (int p = 0; p < 5; ++p) any = any || count(np->num, q, p) != 0;
  if (any) WN_atrlin(W(), 2, NL_LINE + row, 77, 30);
  if (TYPE_SCREEN == 2) return;
  const uint8_t marks[4] = {np->slow_rk, np->slow_av, np->slow_qw, np->slow_sm};
  for (int p = 0; p < 4; ++p)
    if (marks[p]) WN_atrlin(W(), 44 + 6 * p, NL_LINE + row, 5, 28);
}

// Here row is a window row, NL_LINE included. The line is blanked before the record is looked up,
// so a deleted direction leaves an empty row instead of its old text.
void napr_line(int napr, int row) {
  WN_ts* w = W();
  if (!w || napr <= 0 || napr >= MAX_QNAPR) return;
  WN_printf(w, 2, row, 839, "");
  const STB_ROUTE* np = TB_NAPR ? TB_NAPR[napr] : nullptr;
  if (!np || np->num == -1 || row >= NL_LINE + KOL_LINE) return;
  WN_printf(w, 2, row, 0, "%03d", int(np->num));
  WN_printf(w, 6, row, 0, "%.6s", np->ikspl_num);
  WN_printf(w, 13, row, 0, "%.15s", np->adr);
  WN_outtext(w, yk_typ(np->type), 29, row);
  WN_printf(w, 33, row, 0, "%03d", int(np->kline));
  WN_outtext(w, yk_stat(np->status), 38, row);
  if (TYPE_SCREEN < 2) {
    for (int p = 0; p < 5; ++p)
      WN_printf(w, 44 + 6 * p, row, 0, "%05lu", static_cast<unsigned long>(count(napr, TYPE_SCREEN, p)));
    // The share of failed calls is written over the count of priority 0. With 3 errors in 12 calls
    // it is 300 / 12 = 25, shown as "025% ", which fills the same five columns. The test on Calls
    // also keeps the division from a zero divisor.
    if ((np->net == net_AT || np->net == net_CA) && np->Calls > 0 && np->Errs > 0) {
      // In 32 bits: more than 655 failed calls would overflow 16.
      const int share = int(uint32_t(np->Errs) * 100u / np->Calls);
      WN_printf(w, 44, row, 0, "%03d%% ", share);
    }
  } else {
    char net[8] = "";
    get_name_net(np->net, net);
    WN_printf(w, 44, row, 799, static_cast<unsigned long>(count(napr, 2, 0)), yk_t_typ_hd(np->hard), net);
  }
  if (np->t_servis) WN_outtext(w, "СЛ"_866, 75, row);
  prow_que(row - NL_LINE);
  // The cursor bar goes on last, because prow_que() may have recoloured the row. While P_VIZ is 0
  // something else covers the list and the bar is left out.
  if (row - NL_LINE == T_LINE_NP && P_VIZ) krs(T_LINE_NP);
}
DIRWIN_HOOK(napr_line, napr_line);

}  // namespace

void napr_screen() {
  WN_ts* w = W();
  wn_inf_clear();
  // A filter outside the table is titled as tn_NULL, so tname_tmpl_napr is not indexed past its
  // ends.
  const int f = TemplateNapr >= 0 && TemplateNapr < Q_TMPL_NAPR ? int(TemplateNapr) : int(tn_NULL);
  if (f == tn_NULL) {
    WN_printf(w, 2, 0, 0, "HАПРАВЛЕHИЯ ЗУВ: %.20s"_866, tname_tmpl_napr[tn_NULL]);
  } else {
    char t[48];
    std::snprintf(t, sizeof t, "HАПРАВЛЕHИЯ ЗУВ: %20.20s"_866, tname_tmpl_napr[f]);
    WN_outtxt(w, t, 2, 0, 30);
  }
  if (TYPE_SCREEN == 0) WN_printf(w, 45, 0, 801);
  else if (TYPE_SCREEN == 1) WN_outtxt(w, "Телеграммы в обработке"_866, 45, 0, 30);
  else WN_outtxt(w, "Переданные телеграммы"_866, 45, 0, 18);
  WN_printf(w, 1, 1, TYPE_SCREEN == 2 ? 806 : 804);
  print_razd(w, 2);
  // The rows must be rebuilt before drawing: the filter, START_NP or the table itself may have
  // changed since the last redraw.
  korr();
  for (int r = 0; r < KOL_LINE; ++r) {
    if (DISPL_SCREEN[r] >= 0) napr_line(DISPL_SCREEN[r], NL_LINE + r);
    else WN_printf(w, 2, NL_LINE + r, 839, "");
  }
  krs(T_LINE_NP);
}

namespace {

// Returns 1 when the list was scrolled and needs a whole redraw, 0 when at most the cursor row
// changed. It draws nothing itself.
int kb_up() {
  if (T_LINE_NP > 0) {
    --T_LINE_NP;
    return 0;
  }
  if (START_NP > 0) {
    --START_NP;
    korr_m();
    korr();
    return 1;
  }
  return 0;
}
// Same result as kb_up(). Within the window the cursor steps only onto a filled row. On the last
// row the scroll is tried first and undone if it leaves that row empty, so START_NP comes back
// unchanged at the end of the list; the End key uses this to stop.
int kb_down() {
  if (T_LINE_NP < KOL_LINE - 1) {
    if (DISPL_SCREEN[T_LINE_NP + 1] >= 0) ++T_LINE_NP;
    return 0;
  }
  const int16_t before = START_NP;
  ++START_NP;
  korr();
  if (DISPL_SCREEN[KOL_LINE - 1] < 0) {
    START_NP = before;
    korr();
  }
  return 1;
}
// Lifts the cursor from empty rows to the last filled one. With an empty list it stops at row 0,
// where cursor() gives null.
void test_null() {
  while (T_LINE_NP > 0 && DISPL_SCREEN[T_LINE_NP] < 0) --T_LINE_NP;
}

// Follows the chain of lines from line1. The walk is bounded by kline, so a chain that loops still
// ends.
bool is_line_in_dir(int line, const STB_ROUTE* np) {
  int l = np->line1;
  for (int k = 0; TABLIN && l >= 0 && l < QLINES && k < np->kline; ++k, l = TABLIN[l].next_ln_pr)
    if (l == line) return true;
  return false;
}
bool valid_line(int l) { return l >= 0 && l < QLINES; }

// Keeps PR_PEREX on a line of the direction under the cursor, leaving it alone if it already
// belongs there. If that direction has no line, the first one on screen with a line is used, then
// the first in the table; if none has one, PR_PEREX stays as it was. route_inf() opens the list
// from this line.
void korr_perex() {
  test_null();
  const STB_ROUTE* np = cursor();
  if (np && valid_line(np->line1)) {
    if (!is_line_in_dir(PR_PEREX, np)) PR_PEREX = np->line1;
    return;
  }
  for (int r = 0; r < KOL_LINE; ++r)
    if (const STB_ROUTE* o = on_row(r); o && valid_line(o->line1)) {
      PR_PEREX = o->line1;
      return;
    }
  for (int n = 0; n < MAX_QNAPR; ++n)
    if (exists(n) && valid_line(TB_NAPR[n]->line1)) {
      PR_PEREX = TB_NAPR[n]->line1;
      return;
    }
}

// A message of the message file (or a text) over the list.
void say(int16_t n, const char* text) {
  // Saved and put back rather than set to 1, because napr_delete() gets here with P_VIZ already 0.
  const int16_t viz = P_VIZ;
  P_VIZ = 0;
  t_error(n, text);
  P_VIZ = viz;
}

// The waiting count is the sum over the five priorities of queue 0, and napr_del_refusal() decides
// on it. A null np must be refused there, since the code after the refusal reads np->num.
void napr_delete(STB_ROUTE* np) {
  uint32_t waiting = 0;
  for (int p = 0; np && p < 5; ++p) waiting += count(np->num, 0, p);
  const int why = napr_del_refusal(np, waiting);
  if (why != 0) {
    dir_refuse();
    if (why == -3) say(0, "В направлении есть 3-зн индексы"_866);
    else if (why == -6) say(0, "В направлении есть 6-зн индексы"_866);
    else say(int16_t(why), nullptr);
    return;
  }
  // The number is copied first so that nothing reads np once napr_remove() has run.
  const int num = np->num;
  jr_napr(c_DelNapr, num, 0, nullptr);
  napr_remove(num);
  start_conf();
}

// F5: waiting telegrams of the direction under the cursor to another one.
void move_queue(STB_ROUTE* np) {
  P_VIZ = 0;  // the form covers the list; the moves below redraw both rows
  WN_ts* w = wn[5];
  WN_clear(w);
  wn_draw_bord(5);
  WN_displ(w);
  WN_outtext(w, "Приоритет        :"_866, 6, 3);
  WN_outtext(w, "На напpавление N :"_866, 6, 4);
  WN_outtext(w, "Количество тлг   :"_866, 6, 5);
  WN_outtext(w, "Для маг индекса  :"_866, 6, 6);
  const char* prt_names[5];
  for (int p = 0; p < 5; ++p) prt_names[p] = yk_t_typ_tlg_prt(p);
  const int prt = WN_inp_tmpl(w, 3, 25, 5, prt_names, 31);
  if (prt < 0) WN_outtxt(w, "Все оч. "_866, 25, 3, 31);
  char b[8] = "   ";
  // Esc, text that is not a number, direction 0 or a missing direction abandons the move before
  // anything is changed.
  const bool esc = WN_inp_i(w, 4, 25, 3, b, 31) != 0;
  int target = 0;
  if (esc || std::sscanf(b, "%3d", &target) != 1 || !exists(target) || target < 1) {
    WN_undispl(w);
    P_VIZ = 1;
    return;
  }
  char c[4] = "00";
  // Stays 0 on Esc or when the entry is not 1 to 99, and is passed on as 0.
  uint32_t cnt = 0;
  int v = 0;
  if (WN_inp_i(w, 5, 25, 2, c, 31) == 0 && std::sscanf(c, "%2d", &v) == 1 && v >= 1 && v <= 99) cnt = uint32_t(v);
  char ix[8] = "000  ";
  int index = 0;
  if (WN_inp_i(w, 6, 25, 5, ix, 31) == 0 && std::sscanf(ix, "%3d", &index) == 1) {
    // The character after the three digits picks the network: Latin A or 0x80, the Cyrillic А of
    // CP866, gives net_AT and anything else net_KC. "123A" is index 123 of net_AT. An index that
    // fails test_mindex() becomes 0.
    const uint8_t l = uint8_t(ix[3]);
    const t_net net = l == 'A' || l == 0x80 ? net_AT : net_KC;
    if (!test_mindex(index, net)) index = 0;
  } else {
    index = 0;
  }
  WN_undispl(w);
  ClearEsc();
  P_VIZ = 1;
  if (target == np->num) return;
  // No chosen priority (prt < 0) runs over 0 to 4; prt = 2 runs once, for 2.
  for (int p = prt < 0 ? 0 : prt; p <= (prt < 0 ? 4 : prt); ++p)
    que_copy_prt(target, np->num, p, cnt, uint16_t(index));
}

// F6: the longest wait of each priority in queue 0.
void show_time_que(const STB_ROUTE* np) {
  const SCAT* c = CAT && np->num >= 0 && np->num <= 999 ? cat_yk(np->num) : nullptr;
  if (!c || !QUE) return;
  const int row = NL_LINE + T_LINE_NP;
  int32_t walked = 0;
  for (int p = 0; p < 5; ++p) {
    if (c->KCOMM[p] == 0) {
      WN_outtext(W(), "00:00", 44 + 6 * p, row);
      continue;
    }
    int32_t most = 0;
    // walked is not reset between priorities: all five chains together take at most EMK_TARX
    // steps, so a damaged chain that loops cannot hang the console.
    for (uint32_t s = c->COMM[p]; s != NO_SLOT && walked < EMK_TARX; ++walked) {
      const SQUE* q = que_yk(s);
      if (!q) break;
      if (q->time_que > most) most = q->time_que;
      s = q->next;
    }
    // time_que is in seconds and is shown as hours and minutes: 7384 gives 7384 / 3600 = 2 and 123
    // % 60 = 3, so "02:03".
    WN_printf(W(), 44 + 6 * p, row, 0, "%02ld:%02ld", long((most / 3600) % 60), long((most / 60) % 60));
  }
  krs(T_LINE_NP);
}


// With the cursor on row 0 every kb_up() tries to scroll. If direction 0 does not exist, korr()
// brings START_NP back to the first existing number, and the unchanged value ends the loop.
void to_top() {
  T_LINE_NP = 0;
  for (int k = 0; k < MAX_QNAPR; ++k) {
    const int16_t before = START_NP;
    kb_up();
    if (START_NP == before) break;
  }
}

void dirwin_reset() {
  START_NP = T_LINE_NP = TYPE_SCREEN = 0;
  ACC = 0;
  START_QUE = 0;
}

}  // namespace
RESET_ON(RESET_CONFIG, dirwin_reset);

void dir_refuse() { sound_start(SOUND_ERRS, 1); }

bool dir_next_key() { return wait_window_key(); }

void dir_help(const char* name) {
  WN_ts* h = wn[4];
  WN_clear(h);
  WN_displ(h);
  const int shown = help(h, NAME_HELP ? NAME_HELP : "", name);
  WN_undispl(h);
  if (shown < 0) {
    char t[64];
    std::snprintf(t, sizeof t, "Нет файла помощи %s"_866, name);
    t_error(0, t);
  }
}

// Steps the cursor to the bottom row and scrolls with what is left: with KOL_LINE 10 and the
// cursor on row 4, five steps reach row 9 and five scroll. Nothing is drawn, so napr_screen() has
// to follow.
void napr_page_down() {
  for (int k = 0; k < KOL_LINE; ++k) kb_down();
  test_null();
}

const char* net_kc_at(t_net net) { return net == net_KC ? "КС"_866 : "АТ"_866; }
const char* net_kc_at_lat(t_net net) { return net == net_KC ? "KC" : "AT"; }

// P_VIZ is 1 while the list is in view and is cleared around whatever covers it, so that other
// processes do not draw rows over a form. Branches that paint their own rows clear redraw; the
// others end in napr_screen(). When the program is ending the function returns without setting
// START_QUE.
void route_inf() {
  P_VIZ = 1;
  if (PR_PEREX == -1) PR_PEREX = 0;
  START_NP = 0;
  if (TABLIN && PR_PEREX >= 0 && PR_PEREX < QLINES && TABLIN[PR_PEREX].snp) START_NP = TABLIN[PR_PEREX].snp->num;
  T_LINE_NP = 0;
  ACC = 0;
  korr();
  napr_screen();
  for (;;) {
    korr_perex();
    if (!dir_next_key()) return;
    if (stat_c_a()) continue;
    if (prow_c_a()) {
      const STB_ROUTE* np = cursor();
      START_QUE = np ? np->num : 0;
      break;
    }
    const uint16_t cod = KB_COD, scan = KB_SCAN;
    STB_ROUTE* np = cursor();
    bool redraw = true;
    if (cod >= '0' && cod <= '9') {
      rs_go();
      ACC = ACC * 10 + (cod - '0');
      // A number that reaches MAX_QNAPR starts again from the last digit: with a limit of 1000,
      // typing 1, 2, 3, 4 gives 123 and then 4. The list opens at the nearest existing direction
      // at or below the number, so 15 with only 12 and 20 present starts at 12.
      if (ACC >= MAX_QNAPR) ACC = cod - '0';
      START_NP = int16_t(ACC);
      T_LINE_NP = 0;
      korr_m();
      korr();
      napr_screen();
      prow_que(0);
      krs(0);
      continue;
    }
    // A key that gets this far ends the number being typed.
    ACC = 0;
    if (cod == 13) {
      if (np) {
        P_VIZ = 0;
        napr_red(np);
        P_VIZ = 1;
      }
    } else if (cod == 'N' || cod == 'n' || (cod == 0 && scan == SC_INS)) {
      P_VIZ = 0;
      InpParRoute(nullptr, wn[4]);
      P_VIZ = 1;
    } else if (cod == 'R' || cod == 'r' || (cod == 0 && scan == SC_DEL)) {
      if (np) {
        P_VIZ = 0;
        if (t_ask(491, nullptr)) napr_delete(np);
        P_VIZ = 1;
      }
    } else if (cod != 0) {
      dir_refuse();
      redraw = false;
    } else {
      switch (scan) {
        case SC_F1:
          P_VIZ = 0;
          dir_help("route.hlp");
          P_VIZ = 1;
          break;
        case SC_F2: TYPE_SCREEN = int16_t((TYPE_SCREEN + 1) % 3); break;
        case SC_F3:
          rs_go();
          P_VIZ = 0;
          GetTmplNapr();
          P_VIZ = 1;
          // The old position belongs to the previous filter, so the list goes back to its start.
          to_top();
          break;
        case SC_F5:
          if (np) {
            move_queue(np);
          }
          redraw = false;
          break;
        case SC_F6:
          // The times belong to queue 0, so they are offered in the view that shows its counts.
          if (np && TYPE_SCREEN == 0) show_time_que(np);
          redraw = false;
          break;
        case SC_F7:
          if (np) {
            P_VIZ = 0;
            InpParRoute(np, wn[4]);
            P_VIZ = 1;
          }
          break;
        case SC_F8:
          if (np) go_state_np(np, S_PB);
          break;
        case SC_F9:
          if (np) go_state_np(np, S_BD);
          break;
        case SC_UP: case SC_DOWN: {
          rs_go();
          redraw = false;
          if (!np) break;
          const int old = T_LINE_NP;
          krs_n(old);
          napr_line_dd(np->num);
          // Drawing the row puts the bar back, as T_LINE_NP has not moved yet, so it is cleared a
          // second time. prow_que() then restores the colours this wiped.
          krs_n(old);
          prow_que(old);
          const int scrolled = scan == SC_UP ? kb_up() : kb_down();
          if (scan == SC_DOWN) test_null();
          if (scrolled) napr_screen();
          else krs(T_LINE_NP);
          break;
        }
        case SC_PGUP:
          rs_go();
          for (int k = 0; k < KOL_LINE; ++k) kb_up();
          break;
        case SC_PGDN:
          rs_go();
          napr_page_down();
          break;
        case SC_HOME:
          rs_go();
          to_top();
          break;
        case SC_END:
          rs_go();
          // From the bottom row each kb_down() tries to scroll, until START_NP stops changing. In
          // a list shorter than the window this row is empty, and test_null() brings the cursor
          // back to the last direction.
          T_LINE_NP = int16_t(KOL_LINE - 1);
          for (int k = 0; k < MAX_QNAPR; ++k) {
            const int16_t before = START_NP;
            kb_down();
            if (START_NP == before) break;
          }
          test_null();
          break;
        default:
          dir_refuse();
          redraw = false;
          break;
      }
    }
    if (redraw) napr_screen();
    if (prow_c_a()) {
      // Looked up again instead of using np, since the command may have deleted that direction or
      // moved the cursor.
      const STB_ROUTE* c = cursor();
      START_QUE = c ? c->num : 0;
      break;
    }
  }
  SW_cursor_del();
}
