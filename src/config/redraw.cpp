// The redraw hooks of the console's windows (config/services.h): processes
// other than the console ask for a row of the lines window, the attention
// list or the directions window, and each hook draws only while that window
// is the open one (P_VIZ set and NUMBER_WINDOW its number).
//
// Owns nothing; the windows' own painters do the drawing (config/windows.h,
// operator/operator.h).
#include "config/services.h"
#include "config/windows.h"
#include "console/syswin.h"
#include "kernel/reset.h"
#include "tables/linetrace.h"

void line_displ() {
  if (P_VIZ && NUMBER_WINDOW == 2) line_displ_x();
}
void line_displ_count() {
  if (P_VIZ && NUMBER_WINDOW == 2) line_displ_count_x();
}
void line_displ_auto() {
  if (P_VIZ && NUMBER_WINDOW == 2) line_displ_auto_x();
}
void control_rkn() {
  if (P_VIZ) line_displ();
}
void control_auto() {
  if (P_VIZ) line_displ_auto();
}
void control_att() {
  if (P_VIZ && NUMBER_WINDOW == 11) pbk_screen();
}
int16_t KOL_LINE = 16;
int16_t NL_LINE = 3;
int16_t DISPL_SCREEN[25] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                            -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
DirWindowHooks DIRWIN = {};

void napr_line_dd(int np) {
  if (!P_VIZ || NUMBER_WINDOW != 3 || np == -1 || !DIRWIN.napr_line) return;
  for (int i = 0; i < KOL_LINE && i < 25; ++i)
    if (DISPL_SCREEN[i] == np) {
      DIRWIN.napr_line(np, i + NL_LINE);
      return;
    }
}

namespace {
void dir_rows_reset() {
  KOL_LINE = 16;
  NL_LINE = 3;
  for (int16_t& r : DISPL_SCREEN) r = -1;
}
}  // namespace
RESET_ON(RESET_CONFIG, dir_rows_reset);
