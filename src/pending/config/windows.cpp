// Stand-ins of the windows not built yet (config/windows.h): the centre
// parameters and the attention list open and draw nothing.
#include "config/windows.h"
#include "console/syswin.h"

// Console window 4: the key opens nothing.
void zuv_par() { fon_no_window(); }
// The attention-list window draws nothing.
void pbk_screen() {}
