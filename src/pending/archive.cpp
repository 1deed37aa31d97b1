// Stand-ins of the long-term archive (archive/archive.h) until its room is
// built.
#include "archive/archive.h"
#include "super/fon.h"

// No archive to check: the start-up finds nothing wrong (0).
__attribute__((weak)) int start_arx() { return 0; }
// Console window 9: the key opens nothing.
__attribute__((weak)) void arx_di() { fon_no_window(); }
// No current long-term archive file: 0 records.
__attribute__((weak)) uint32_t TR_SOOB_ARX = 0;
// No long-term archive file yet: number 0, as the context file keeps it.
__attribute__((weak)) uint16_t T_DISCET = 0;
