// Stand-ins of the operator's console windows (operator/operator.h) until
// they are built: the windows open nothing.
#include "config/windows.h"
#include "console/syswin.h"
#include "messages/messages.h"
#include "operator/operator.h"

// Takes the watched-memory snapshot.
void debug_inf() { debug_mem_snapshot(); }
// Console windows 1, 5, 8, 11, 12, 16, 17 and 19: the key opens nothing.
void gl_napr() { fon_no_window(); }
void tarif_inf() { fon_no_window(); }
void perexw() { fon_no_window(); }
void pbk_inf() { fon_no_window(); }
void stat_inf() { fon_no_window(); }
void fil_mng() { fon_no_window(); }
void ff_macro() { fon_no_window(); }
void wn_index() { fon_no_window(); }
