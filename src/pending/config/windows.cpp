// Stand-ins of the windows not built yet (config/windows.h): the lines
// window, the centre parameters, the subscribers and the attention list
// open and draw nothing.
#include "config/windows.h"
#include "console/syswin.h"

// Console windows 2, 4 and 14: the key opens nothing.
void lin_inf() { fon_no_window(); }
void zuv_par() { fon_no_window(); }
void ckk_abon() { fon_no_window(); }
// The lines window's rows draw nothing.
void line_displ_x() {}
void line_displ_count_x() {}
void line_displ_auto_x() {}
// The attention-list window draws nothing.
void pbk_screen() {}
