// Stand-ins of the boards room's parts not built yet; the real definitions
// override them.
#include "boards/panel.h"
#include "boards/vobinf.h"
#include "super/fon.h"

// Loads no panel: the board's lines stay unconnected (a board without a
// panel file).
__attribute__((weak)) void read_f_kmt(int) {}
// Console window 15: the key opens nothing.
__attribute__((weak)) void vob_inf_vob() { fon_no_window(); }
