// Stand-ins of the boards room's parts not built yet; the real definitions
// override them.
#include "boards/panel.h"

// Loads no panel: the board's lines stay unconnected (a board without a
// panel file).
__attribute__((weak)) void read_f_kmt(int) {}
