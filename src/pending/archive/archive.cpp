// Stand-ins of the long-term archive (archive/archive.h) until its room is
// built.
#include "archive/archive.h"
#include "console/syswin.h"
#include "kernel/reset.h"

// No archive to check: the start-up finds nothing wrong (0).
int start_arx() { return 0; }
// Console window 9: the key opens nothing.
void arx_di() { fon_no_window(); }
// No current long-term archive file: 0 records.
uint32_t TR_SOOB_ARX = 0;
// No long-term archive file yet: number 0, as the context file keeps it.
uint16_t T_DISCET = 0;

namespace {
void stand_in_reset() {
  TR_SOOB_ARX = 0;
  T_DISCET = 0;
}
}  // namespace
RESET_ON(RESET_ROOMS, stand_in_reset);
