// Stand-ins of the operator's console windows (operator/operator.h) until
// they are built: no line is watched, no measurement runs, the windows
// open nothing.
#include "config/windows.h"
#include "console/syswin.h"
#include "kernel/reset.h"
#include "messages/messages.h"
#include "operator/operator.h"
#include "tables/linetrace.h"

// No line watched or looped back (-1).
int16_t PR_PEREX = -1;
int16_t PR_SHLEIF = -1;
// No take-over, no measurement, no recording (0).
int16_t RG_PEREX_R = 0;
int16_t IsMsr = 0;
int16_t IsStartOnd = 0;
// Takes the watched-memory snapshot.
void debug_inf() { debug_mem_snapshot(); }
// Console windows 1, 5, 8, 10, 11, 12, 16, 17 and 19: the key opens nothing.
void gl_napr() { fon_no_window(); }
void tarif_inf() { fon_no_window(); }
void perexw() { fon_no_window(); }
void que_inf() { fon_no_window(); }
void pbk_inf() { fon_no_window(); }
void stat_inf() { fon_no_window(); }
void fil_mng() { fon_no_window(); }
void ff_macro() { fon_no_window(); }
void wn_index() { fon_no_window(); }

namespace {
void stand_in_reset() {
  PR_PEREX = PR_SHLEIF = -1;
  RG_PEREX_R = IsMsr = IsStartOnd = 0;
}
}  // namespace
RESET_ON(RESET_ROOMS, stand_in_reset);
