// wndemo: shows the console library on the terminal: a title window, a
// scrolling list and the help viewer over it.
//
//   wndemo [DATADIR]
//
// DATADIR (default: data below the current directory) becomes drive C; the
// format file is C:\ZUV_FRM and the viewer opens C:\HELP\ROUTE.HLP.
// Keys: in the help, Up/Down scroll and Esc
// closes it; then Up/Down move the list's bar, F1 opens the help again, and
// Esc or q ends the program. The right of the title shows the scan code and
// character of the last key read, so a terminal's keys can be checked (the
// keypad's grey + is 4E 2B, the + of the main keys 0D 2B).
#include <cstdio>
#include <string>

#include "console/kb.h"
#include "console/menu.h"
#include "kernel/kernel.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "platform/screen.h"
#include "platform/settings.h"

namespace {

void draw_item(SDEFMENU* m, int16_t item) {
  if (item >= m->total_line) return;
  WN_printf(m->window, 2, m->TLINE, 0, "Линия %03d  направление %03d"_866, int(item) + 1, int(item) % 7 + 1);
}

}  // namespace

int main(int argc, char** argv) {
  plat::settings_set("drives", "C", argc > 1 ? argv[1] : "data");
  START_ZUV = 1;
  checkMsg("C:\\ZUV_FRM", 1);
  plat::screen_init();
  WN_start(0);
  WN_ts* title = WN_create(0, 79, 0, 2, 15, 1);
  WN_bord(title, "═║═║"_866, "╔╗╝╚"_866, 0x1F, 0x1F);
  WN_outtext(title, "Центр коммутации сообщений ZUV"_866, 25, 1);
  WN_displ(title);
  WN_ts* list = WN_create(0, 39, 3, 22, 15, 1);
  WN_bord(list, "═║═║"_866, "╔╗╝╚"_866, 0x1F, 0x1F);
  WN_outtext(list, " Линии "_866, 2, 0);
  WN_displ(list);
  SDEFMENU m{};
  m.window = list;
  m.NLINE = 1, m.KLINE = 18, m.NX = 1, m.KX = 38;
  m.COLOR_F = 1, m.COLOR_S = 15, m.COLOR_F_I = 3, m.COLOR_S_I = 0;
  m.fun_line_screen = draw_item;
  m.total_line = 40;
  menu_start(&m);
  for (int16_t r = 0; r < m.QWLINE; ++r) {
    m.TLINE = int16_t(m.NLINE + r);
    draw_item(&m, r);
  }
  m.TLINE = m.NLINE;
  menu_kyrs_y(&m);
  WN_ts* hw = WN_create(30, 77, 5, 20, 15, 3);
  int rc = 0;
  if (help(hw, "C:\\HELP", "ROUTE.HLP") < 0) rc = 1;
  for (;;) {
    uint16_t scan, cod;
    KB_wait(scan, cod);
    WN_printf(title, 62, 1, 0, "Клавиша %02X %02X"_866, unsigned(scan), unsigned(cod));
    if (scan == SC_ESC || cod == 'q') break;
    if (scan == SC_UP && cod == 0) menu_kyrs_up(&m);
    if (scan == SC_DOWN && cod == 0) menu_kyrs_down(&m);
    if (scan == SC_F1 && cod == 0) help(hw, "C:\\HELP", "ROUTE.HLP");
  }
  WN_end();
  plat::screen_flush();
  plat::screen_shutdown();
  return rc;
}
