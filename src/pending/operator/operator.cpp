// Stand-ins of the operator's console windows (operator/operator.h) until
// they are built: the windows open nothing.
#include "config/windows.h"
#include "console/syswin.h"
#include "operator/operator.h"

// Console window 8: the key opens nothing.
void perexw() { fon_no_window(); }
