// Stand-ins of the windows not built yet (config/windows.h): the directions
// window, the centre parameters, the subscribers and the attention list
// open and draw nothing.
#include "config/windows.h"
#include "console/syswin.h"
#include "kernel/reset.h"

// Console windows 3, 4 and 14: the key opens nothing.
void route_inf() { fon_no_window(); }
void zuv_par() { fon_no_window(); }
void ckk_abon() { fon_no_window(); }
// The directions window's row table: 16 rows from row 3, all empty.
int16_t KOL_LINE = 16;
int16_t NL_LINE = 3;
int16_t DISPL_SCREEN[25] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                            -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
// A directions window row draws nothing.
void napr_line(int, int) {}
// The attention-list window draws nothing.
void pbk_screen() {}

namespace {
void stand_in_reset() {
  KOL_LINE = 16;
  NL_LINE = 3;
  for (int16_t& r : DISPL_SCREEN) r = -1;
}
}  // namespace
RESET_ON(RESET_CONFIG, stand_in_reset);
