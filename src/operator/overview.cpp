/*
 * Draws one page of cells over the direction table and lets the operator move the page by keys.
 * The key loop holds the mode and the starting direction, moves the start over existing
 * directions, and redraws the whole page after each accepted move. In queue mode a per-direction
 * summary is computed first and then painted as a two-row cell; in alarm mode a one-row cell is
 * painted straight from the direction record. The clock hook enters through the same page routine,
 * so that routine checks which window is open before it draws.
 */
#include "operator/overview.h"

#include <cstdio>
#include <cstdlib>

#include "console/kb.h"
#include "console/menu.h"
#include "console/syswin.h"
#include "console/window.h"
#include "config/linestate.h"
#include "kernel/timers.h"
#include "operator/dirwin.h"
#include "platform/cp866.h"
#include "store/queues.h"
#include "store/store.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "titlebar/cells.h"

namespace {

constexpr int GL_N_LINE = 2;
// Indexed by the grade 0 to 4 that get_color computes, from the shortest wait to the longest.
constexpr uint8_t color_wait[5] = {0xB7, 0xA7, 0xD7, 0xE7, 0xC7};
constexpr uint8_t kNoWait = 23, kBlocked = 18, kFailed = 28, kAlarm = 30, kMinutes = 158;

// Cells of a page and the last row of cells, per mode.
int cells_of(int scr) { return scr ? 119 : 56; }
// Seven cells fit in a row: 56 two-row cells fill rows 2 to 17, and 119 one-row cells fill rows 2
// to 18. Change these together with cells_of.
int last_row_of(int scr) { return scr ? 18 : 17; }

// Null for a number out of range, an empty entry or a table not yet allocated, so callers may
// probe any number.
const STB_ROUTE* direction(int n) { return n >= 1 && n < MAX_QNAPR && TB_NAPR ? TB_NAPR[n] : nullptr; }

bool alarm_direction(const STB_ROUTE* np) {
  const int t = np->type;
  return (t == kk_MAG || t == kk_KMG || t == kk_AB || t == kk_MTX) && np->pr_AVR;
}

void ShowElemQue(WN_ts* w, const STB_ROUTE* stb, const t_inf_que_napr* pinf, int nx, int nl) {
  char t[16];
  std::snprintf(t, sizeof t, "%03d-", int(stb->num));
  WN_outtext(w, t, nx, nl);
  if (stb->status == S_BT) {
    WN_outtxt(w, t, nx, nl, kBlocked);
  } else if (stb->status == S_BD) {
    WN_outtxt(w, t, nx, nl, kFailed);
  } else if (is_state_line_in(stb->num, S_BD)) {
    // The direction's own status is tested before its lines, and a failed line outranks an alarmed
    // one. Only the line cases sound, on every redraw.
    WN_outtxt(w, t, nx, nl, kFailed);
    sound_start(SOUND_ERRS, 1);
  } else if (is_state_line_in(stb->num, S_BA) || is_state_line_in(stb->num, S_CB)) {
    WN_outtxt(w, t, nx, nl, kAlarm);
    sound_start(SOUND_ERRS, 1);
  }
  for (int p = 0; p < 5; ++p) WN_outchar_c(w, 22, nx + 4 + p, nl, pinf->color[p]);
  std::snprintf(t, sizeof t, "%04d", int(pinf->nque));
  WN_outtext(w, t, nx, nl + 1);
  if (stb->status == S_BT) return;
  // One digit per priority, the minutes modulo 10. With TIME_WAIT 1800 and TIME_DELAY 1200, a wait
  // of 1500 s shows 5, the minutes left; 1920 s is 12 minutes past the delay and shows 2 in the
  // failure colour.
  for (int p = 0; p < 5; ++p) {
    const int32_t o = pinf->tm_delay[p];
    if (o > 0 && o < TIME_WAIT[p]) {
      std::snprintf(t, sizeof t, "%01d", int((TIME_WAIT[p] - o) / 60 % 10));
      WN_outtxt(w, t, nx + 4 + p, nl + 1, kMinutes);
    } else if (o > 0 && o >= TIME_WAIT[p]) {
      std::snprintf(t, sizeof t, "%01d", int((o - TIME_DELAY[p]) / 60 % 10));
      WN_outtxt(w, t, nx + 4 + p, nl + 1, kFailed);
    }
  }
}

// The clock's minute redraw: the queue mode from direction 1.
void overview_tick(int scr, int first) { gl_n_page(scr, first); }
PANEL_HOOK(overview, overview_tick);

}  // namespace

// The summary is reset before the lookup, so pinf is filled even when the result is false.
bool get_color(int n, t_inf_que_napr* pinf) {
  pinf->nque = 0;
  for (int p = 0; p < 5; ++p) {
    pinf->color[p] = kNoWait;
    pinf->tm_delay[p] = 0;
  }
  const SCAT* cat = cat_yk(n);
  if (!cat) return false;
  bool waiting = false;
  for (int p = 0; p < 5; ++p) {
    if (cat->KCOMM[p] == 0) continue;
    waiting = true;
    pinf->color[p] = color_wait[0];
    int top = 0;
    // Adding 1 keeps the divisor above zero for a small limit. A limit of 3600 s gives a step of
    // 901, so a wait of 1802 s is grade 2; longer waits are capped at 4 to stay inside color_wait.
    const int32_t step = TIME_WAIT[p] / 4 + 1;
    for (uint32_t s = cat->COMM[p]; s != NO_SLOT;) {
      const SQUE* q = que_yk(s);
      if (!q) break;
      pinf->nque++;
      int grade = int(q->time_que / step);
      if (grade > 4) grade = 4;
      if (grade > top) {
        top = grade;
        pinf->color[p] = color_wait[grade];
      }
      if (q->time_que >= TIME_DELAY[p] && q->time_que > pinf->tm_delay[p]) pinf->tm_delay[p] = q->time_que;
      s = q->next;
    }
  }
  return waiting;
}

int gl_n_page(int scr, int cur_napr) {
  // The clock may call this while another window is open; the start then comes back unchanged and
  // nothing is drawn.
  if (NUMBER_WINDOW != 1) return cur_napr;
  WN_ts* w = wn[2];
  if (!w) return cur_napr;
  const int cells = cells_of(scr), last_row = last_row_of(scr);
  WN_clear(w);
  WN_printf(w, 10, 0, 337);
  print_razd(w, 1);
  if (scr == 0) {
    WN_outtext(w, ":ОЧЕРЕДИ"_866, 65, 0);
  } else {
    WN_outtext(w, ":АBАPИИ "_866, 65, 0);
    // The centre-wide count the information screen shows: every direction
    // in alarm, whichever page is drawn.
    int16_t alarms = 0;
    for (int n = 1; n < MAX_QNAPR; ++n)
      if (const STB_ROUTE* np = direction(n); np && alarm_direction(np)) ++alarms;
    N_STB_BVS = alarms;
  }
  int n = cur_napr >= 1 && cur_napr < MAX_QNAPR ? cur_napr : 1;
  int row = GL_N_LINE, col = 1, drawn = 0;
  for (; n < MAX_QNAPR && drawn < cells; ++n) {
    const STB_ROUTE* np = direction(n);
    if (!np) continue;
    if (scr == 0) {
      t_inf_que_napr inf;
      // Directions with nothing waiting take no cell, so a page can span far more directions than
      // it shows.
      if (!get_color(n, &inf)) continue;
      ShowElemQue(w, np, &inf, col, row);
      ++drawn;
      col += 11;
      if (col + 10 >= 79) {
        col = 1;
        row += 2;
      }
    } else {
      if (!alarm_direction(np)) continue;
      char t[16];
      std::snprintf(t, sizeof t, "%03d-", int(np->num));
      WN_outtext(w, t, col, row);
      std::snprintf(t, sizeof t, " %02d/%02d", int(np->kline), int(np->kl_BVS));
      WN_outtxt(w, t, col + 4, row, kAlarm);
      ++drawn;
      col += 11;
      if (col + 10 >= 79) {
        col = 1;
        if (++row > last_row) {
          // The break skips the loop's own increment, so n is advanced here to return the
          // direction after the last one drawn.
          ++n;
          break;
        }
      }
    }
  }
  WN_displ(w);
  return n;
}

// With directions 3, 7 and 9 present, moving 3 by 2 gives 9, and moving 9 by 1 runs off the end
// and gives 1.
int setCurNapr(int cur_napr, int delta) {
  const auto exists = [](int p) { return direction(p) != nullptr; };
  int p = cur_napr >= 1 && cur_napr < MAX_QNAPR ? cur_napr : 1;
  const bool down = delta < 0;
  if (down) {
    --p;
    while (p > 0 && !exists(p)) --p;
  } else {
    ++p;
    while (p < MAX_QNAPR && !exists(p)) ++p;
  }
  // The first step reached the next existing direction; each further step
  // goes on to the next one after it, so a move of delta passes delta
  // existing directions.
  for (int k = std::abs(delta) - 1; k > 0 && p >= 1 && p < MAX_QNAPR; --k) {
    int q = p;
    do q += down ? -1 : 1;
    while (q >= 1 && q < MAX_QNAPR && !exists(q));
    p = q;  // past either end: back to direction 1 below
  }
  return p >= 1 && p < MAX_QNAPR ? p : 1;
}

void gl_napr() {
  P_VIZ = 1;
  int scr = 0, start = 1;
  gl_n_page(scr, start);
  for (;;) {
    if (!dir_next_key()) return;
    if (stat_c_a()) continue;
    if (prow_c_a()) return;
    const uint16_t cod = KB_COD, scan = KB_SCAN;
    const int cells = cells_of(scr);
    if (cod == 9 || (cod == 0 && scan == 15)) {  // Tab, Shift-Tab
      // Each mode starts from direction 1, since a page holds a different number of cells in each.
      scr = !scr;
      start = 1;
    } else if (cod == 13) {
      continue;
    } else if (cod != 0) {
      dir_refuse();
      continue;
    } else {
      switch (scan) {
        case 59: dir_help("napr.hlp"); continue;
        case 71: start = 1; break;
        case 75: start = setCurNapr(start, -1); break;
        case 77: start = setCurNapr(start, 1); break;
        case 72: start = setCurNapr(start, -7); break;
        case 80: start = setCurNapr(start, 7); break;
        case 73: start = setCurNapr(start, -cells); break;
        case 81: start = setCurNapr(start, cells); break;
        // Counts back from the table's end by a page of existing directions; with fewer than that,
        // the start falls to 1.
        case 79: start = setCurNapr(MAX_QNAPR - 1, -cells); break;
        default: continue;
      }
    }
    gl_n_page(scr, start);
  }
}
