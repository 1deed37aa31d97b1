// Weak stand-ins for the console process names that the console library
// uses; the console process's real definitions override them.
#include "super/fon.h"

#include "console/kb.h"

__attribute__((weak)) int16_t P_VIZ = 0;
// A window key: character 0 with Ctrl+F1..F7, Ctrl+F10 or Alt+F1..F8.
__attribute__((weak)) int prow_c_a() {
  return KB_COD == 0 && ((KB_SCAN >= 94 && KB_SCAN <= 100) || KB_SCAN == 103 ||
                         (KB_SCAN >= 104 && KB_SCAN <= 111));
}
// A shift-state change is consumed (there is no key line to redraw yet).
__attribute__((weak)) int stat_c_a() { return KB_SCAN == 255; }
