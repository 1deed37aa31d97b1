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
void napr_line_dd(int np) {
  if (!P_VIZ || NUMBER_WINDOW != 3 || np == -1) return;
  for (int i = 0; i < KOL_LINE && i < 25; ++i)
    if (DISPL_SCREEN[i] == np) {
      napr_line(np, i + NL_LINE);
      return;
    }
}
