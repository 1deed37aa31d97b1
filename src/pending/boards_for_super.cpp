// Stand-in of the boards room for the console: the board service window
// does not exist yet.
#include "super/fon.h"
#include "super/needs_boards.h"

__attribute__((weak)) void vob_inf_vob() { fon_no_window(); }
