// Stand-ins of hot standby for the clock process and the information
// window: the room is absent, no watchdog runs, the board cells are unknown
// (-1: drawn as not reported), and the switch-over is not available.
// SendNewDayADarx is small enough to be whole: it posts the command.
#include "config/desln.h"
#include "operator/needs_standby.h"
#include "store/store.h"

__attribute__((weak)) int standby_present() { return 0; }
__attribute__((weak)) void diag_vob_time() {}
__attribute__((weak)) void SendNewDayADarx() {
  for (int l = 0; TABLIN && l < QLINES; ++l)
    if (TABLIN[l].type_line == tln_ARX) {
      send_yk(l, 13, 0, 0);
      return;
    }
}
__attribute__((weak)) void StartMainModeFromReserv() {}
__attribute__((weak)) int16_t DIAG_VOB[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
