// Stand-ins of the long-term archive: there is no archive to check yet, so
// the start-up finds nothing wrong; its window does not exist yet.
#include "archive/archive.h"
#include "super/fon.h"

__attribute__((weak)) int start_arx() { return 0; }
__attribute__((weak)) void arx_di() { fon_no_window(); }
