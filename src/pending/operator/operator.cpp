// Stand-ins of the operator's console windows (operator/operator.h) until
// they are built: the windows open nothing.
#include "config/windows.h"
#include "console/syswin.h"
#include "operator/operator.h"

// Console windows 8, 10 and 19: the key opens nothing.
void perexw() { fon_no_window(); }
void que_inf() { fon_no_window(); }
void wn_index() { fon_no_window(); }
