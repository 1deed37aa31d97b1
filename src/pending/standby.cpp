// Stand-ins of hot standby (standby/standby.h): no board watchdog.
#include "standby/standby.h"

__attribute__((weak)) int ddiag_vob(SIORS* ev) { return ev->p.inf[0] > 8 ? 0 : 1; }
__attribute__((weak)) void vob_watch_clear(int) {}
// Journals nothing, and says so.
__attribute__((weak)) int SaveConfigForRsv(int) { return 0; }
