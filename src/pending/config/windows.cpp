// Stand-ins of the windows not built yet (config/windows.h): the centre
// parameters, the subscribers and the attention list open and draw nothing.
#include "config/windows.h"
#include "console/syswin.h"

// Console windows 4 and 14: the key opens nothing.
void zuv_par() { fon_no_window(); }
void ckk_abon() { fon_no_window(); }
// The attention-list window draws nothing.
void pbk_screen() {}
