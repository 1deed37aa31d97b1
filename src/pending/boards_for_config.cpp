// Weak stand-in for the commutation panel loader: no panel is loaded, so the
// board's lines stay unconnected (the state of a board without a panel file).
#include "config/needs_boards.h"

__attribute__((weak)) void read_f_kmt(int) {}
