// The console process (body zuv_fon, the last process slot) and its hot-key
// dispatcher: the eight system windows that displ_start draws at start-up,
// the key line at the bottom of the screen, and the map from Ctrl/Alt with a
// function key (Shift adds 16) to the operator's windows.
//
// The system windows themselves (wn, NUMBER_WINDOW, nd, P_VIZ) and the key
// tests are the console's (console/syswin.h); the key line's texts and the
// mark of a window not built yet are lent to it from here. A window is a
// function called inside the console process; it waits for its keys in the
// kernel and returns on a window key (prow_c_a), which the dispatcher then
// serves. A window of the map that is not built yet calls fon_no_window and
// returns: its key leaves the screen as it was, says that the function is
// not available yet, and the operator goes on in the window he was in. No
// memory for the console's data: message 64 and the end of the program.
#include "super/fon.h"

#include <cstring>
#include <string>

#include "archive/archive.h"
#include "boards/vobinf.h"
#include "config/windows.h"
#include "console/kb.h"
#include "console/window.h"
#include "exchange/exchange.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "messages/messages.h"
#include "operator/infoscreen.h"
#include "operator/attwin.h"
#include "operator/operator.h"
#include "operator/overview.h"
#include "operator/statwin.h"
#include "platform/cp866.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "store/store.h"
#include "super/macro.h"
#include "super/start.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/linetrace.h"
#include "titlebar/cells.h"

namespace {

// The key-line texts.
const char* const KL_NONE = "     CTRL или ALT - вход в меню"_866;
const char* const KL_CTRL = "║ 1-Инф   ║ 2-Инапp ║ 3-Линии ║ 4-Hапp. ║ 5-Паp.  ║ 6-Таpиф ║ 7-Схема ║ 10-Вых ║"_866;
// Item 5 of the Ctrl+Shift line stands in the list of key lines two blanks
// wider than the others (82 characters in all), which would push the items
// after it off their keys and its frame past the last column: it is shown
// as wide as the others.
const char* const KL_CTRL_SHIFT = "║ 1-File  ║ 2-Macro ║ 3-Тарх  ║ 4-Инд.  ║ 5-      ║ 6-      ║ 7-      ║ 10-    ║"_866;
const char* const KL_ALT = "║ 1-Пеpехв║ 2-Архив ║ 3-Очер. ║ 4-Р В К ║ 5-Cтат ║ 6-Поиск ║ 7-АбЗУВ  ║ 8-Тест ║"_866;
const char* const KL_ALT_SHIFT = "║ 1-Пар.  ║ 2-Перег ║ 3-      ║ 4-      ║ 5-      ║ 6-      ║ 7-Асу   ║ 10-    ║"_866;

// A key line over the whole width of window 1 (80 columns), blanks after
// a shorter text.
void key_line(const char* t) {
  char row[81];
  int n = 0;
  for (; t[n] && n < 80; ++n) row[n] = t[n];
  for (; n < 80; ++n) row[n] = ' ';
  row[80] = 0;
  WN_outtext(wn[1], row, 0, 0);
}

// The exit is window 7; it returns only when the exit is refused.
void win_exit() { zuv_end(); }

// The windows by number (Shift adds 16); null: the number has no window.
proc_body const WINDOWS[32] = {
    zuv_inf, gl_napr,  lin_inf, route_inf, zuv_par, tarif_inf, sxem_inf, win_exit,
    perexw,  arx_di,   que_inf, pbk_inf,   stat_inf, find_inf, ckk_abon, vob_inf_vob,
    fil_mng, ff_macro, add_tarx, wn_index, nullptr, nullptr,   nullptr,  nullptr,
    ckk_par, ckk_pereg, nullptr, nullptr,  nullptr, nullptr,   kks_inf,  nullptr,
};

bool no_window = false;

// The window and key-line item of a hot key; false when the key opens nothing.
bool window_of(uint16_t scan, int16_t& win, int16_t& item) {
  int w;
  if (scan >= 94 && scan <= 100) w = scan - 94;
  else if (scan == 103) w = 7;
  else if (scan >= 104 && scan <= 111) w = 8 + (scan - 104);
  else return false;
  item = int16_t(w & 7);
  if (!KB_shift_not()) w += 16;
  win = int16_t(w);
  return true;
}

const char* const NOT_YET = "Функция пока недоступна"_866;

// The screen as it was before a window key, put back when the key's
// window does not exist.
plat::Cell shown[plat::kScreenRows * plat::kScreenCols];

// Runs window `win` (key-line item `item`) until it returns on a key;
// false when the number has no window, the screen and the selection then
// as they were.
bool run_window(int16_t win, int16_t item) {
  const int16_t was_win = NUMBER_WINDOW, was_item = nd;
  std::memcpy(shown, plat::screen_cells(), sizeof shown);
  NUMBER_WINDOW = win;
  nd = item;
  if (win == 0) disp_dir_n();
  wn_mark_item(0x1F);
  wn_inf_clear();
  no_window = false;
  if (WINDOWS[win]) WINDOWS[win]();
  if (zuv_end_requested()) F_END();
  if (WINDOWS[win] && !no_window) return true;
  std::memcpy(plat::screen_cells(), shown, sizeof shown);
  NUMBER_WINDOW = was_win;
  nd = was_item;
  return false;
}

// The key line of a shift state and the mark of a window not built yet,
// lent to the console's system windows.
void draw_key_line(SysKeyLine which) {
  switch (which) {
    case SysKeyLine::none: key_line(KL_NONE); break;
    case SysKeyLine::ctrl: key_line(KL_CTRL); break;
    case SysKeyLine::ctrl_shift: key_line(KL_CTRL_SHIFT); break;
    case SysKeyLine::alt: key_line(KL_ALT); break;
    case SysKeyLine::alt_shift: key_line(KL_ALT_SHIFT); break;
  }
}

void mark_no_window() { no_window = true; }

}  // namespace
SYSWIN_HOOK(key_line, draw_key_line);
SYSWIN_HOOK(no_window, mark_no_window);

void displ_start() {
  WN_start(0);
  wn_create_all();
  displ_rescreen();
  WN_outtext(wn[0], ZUV_NAME, 25, 1);
  disp_dir_n();
  for (int i : {0, 3, 2, 4, 5, 6, 7}) wn_draw_bord(i);
  WN_displ(wn[0]);
  WN_displ(wn[1]);
  WN_displ(wn[2]);
  SW_cursor_del();
}

void zuv_fon() {
  init_loc_nul();
  // A macro file named in the settings plays from the console's start.
  const std::string macro = plat::setting("macro", "file");
  if (!macro.empty()) macro_file_play(macro.c_str());
  KB_SCAN = 94;
  KB_COD = 0;
  bool dispatch = true;  // step 2 with the key in KB_SCAN
  for (;;) {
    if (dispatch) {
      if (zuv_end_requested()) F_END();
      P_VIZ = 0;
      wn_mark_item(0x70);
      int16_t win = 0, item = 0;
      if (window_of(KB_SCAN, win, item)) {
        bool ran = run_window(win, item);
        if (!ran) {
          // A window not built yet: the operator stays in the window he
          // was in, told so.
          t_error(0, NOT_YET);
          if (zuv_end_requested()) F_END();
          win = NUMBER_WINDOW;
          ran = run_window(win, nd);
        }
        if (!ran) {
          wn_mark_item(0x70);
        } else if (win == 7) {
          // The exit was refused: back to window 0.
          ACT_PROC = make_siors(EV_KEY, PROC_FON, 0, 0, 94);
          KB_SCAN = 94;
          KB_COD = 0;
          disp_dir_n();
          continue;
        } else if (KB_COD == 0) {
          continue;  // a function key made the window return: serve it
        }
      }
    }
    // Wait for a key; shift-state changes only redraw the key line.
    do {
      get_rs_p();
      if (zuv_end_requested()) F_END();
    } while (ACT_PROC.sourc != EV_KEY);
    KB_SCAN = ACT_PROC.p.inf[0];
    KB_COD = ACT_PROC.s;
    if (KB_COD == 3) {
      // Ctrl-C typed on the terminal (no SIGINT in raw mode): the exit key.
      KB_SCAN = 103;
      KB_COD = 0;
    }
    if (stat_c_a()) {
      dispatch = false;
      continue;
    }
    dispatch = KB_COD == 0;
  }
}

// The reset: no window open.
namespace {
void console_process_reset() { no_window = false; }
}  // namespace
RESET_ON(RESET_SUPER, console_process_reset);
