// Stand-ins of the configuration room's parts not built yet (the line trace,
// the subscribers, the save, the windows); the real definitions override
// them.
#include <cstdio>

#include "config/lineparam.h"
#include "config/linetrace.h"
#include "config/saveconf.h"
#include "config/subscribers.h"
#include "config/windows.h"
#include "kernel/timers.h"
#include "platform/cp866.h"
#include "protlog/protlog.h"
#include "super/fon.h"
#include "super/messages.h"

// No line trace, no line monitor: the hook does nothing.
__attribute__((weak)) void perexwat_line(SIORS*, char) {}
// No line is emulated.
__attribute__((weak)) int test_line_emul(int) { return 0; }
// Loads no subscribers (the result is not checked).
__attribute__((weak)) int abon_st() { return 0; }
// Says "Функция пока недоступна" and reports that nothing was saved (0).
__attribute__((weak)) int save_conf() {
  t_error(0, "Функция пока недоступна"_866);
  return 0;
}
// Console windows 2, 3, 4 and 14: the key opens nothing.
__attribute__((weak)) void lin_inf() { fon_no_window(); }
__attribute__((weak)) void route_inf() { fon_no_window(); }
__attribute__((weak)) void zuv_par() { fon_no_window(); }
__attribute__((weak)) void ckk_abon() { fon_no_window(); }
// The lines window's rows draw nothing.
__attribute__((weak)) void line_displ_x() {}
__attribute__((weak)) void line_displ_count_x() {}
__attribute__((weak)) void line_displ_auto_x() {}
// The directions window's row table: 16 rows from row 3, all empty.
__attribute__((weak)) int16_t KOL_LINE = 16;
__attribute__((weak)) int16_t NL_LINE = 3;
__attribute__((weak)) int16_t DISPL_SCREEN[25] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
// A directions window row draws nothing.
__attribute__((weak)) void napr_line(int, int) {}
// The protocol line with the time in front, as the room will.
__attribute__((weak)) void toProtocol(const char* text) {
  char t[16];
  std::snprintf(t, sizeof t, "%02d:%02d ", TEK_TIME.ti_hour, TEK_TIME.ti_min);
  write_prot(t, -1);
  write_prot(text, -1);
}
