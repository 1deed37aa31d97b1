// Stand-ins of the long-term archive's windows (archive/archive.h) until
// they are built.
#include "archive/archive.h"
#include "console/syswin.h"

// Console window 9: the key opens nothing.
void arx_di() { fon_no_window(); }
