// Stand-ins of hot standby and the LAN links (standby/standby.h) until its
// room is built: the room is absent, no watchdog runs, nothing is journaled.
#include "config/desln.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "standby/standby.h"
#include "store/store.h"

// Board service events: marks nothing; 1 (0 for a port above 8).
int ddiag_vob(SIORS* ev) { return ev->p.inf[0] > 8 ? 0 : 1; }
// No watchdog count to clear.
void vob_watch_clear(int) {}
// Process bodies of the LAN link's lines: the idle body.
void BrumLANInp() { f_null(); }
void BrumLANOut() { f_null(); }
// Writes an empty text: no memory figure is shown.
void inf_mem_t(char* out) { out[0] = 0; }
// Hot standby is absent (0): the switch-over says it is not available.
int standby_present() { return 0; }
// No watchdog runs.
void diag_vob_time() {}
// Takes no role.
void StartMainModeFromReserv() {}
// Board cells unknown (-1: drawn as not reported).
int16_t DIAG_VOB[8] = {-1, -1, -1, -1, -1, -1, -1, -1};

namespace {
void stand_in_reset() {
  for (int16_t& d : DIAG_VOB) d = -1;
}
}  // namespace
RESET_ON(RESET_ROOMS, stand_in_reset);
