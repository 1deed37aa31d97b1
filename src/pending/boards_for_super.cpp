// Stand-ins of the boards room for the start-up and the console: no
// firmware is loaded and no board is started (the driver stand-in has no
// ports either); the board service window does not exist yet.
#include "super/fon.h"
#include "super/needs_boards.h"

__attribute__((weak)) int vob_auto(int16_t*, int) { return 1; }
__attribute__((weak)) int StartWork() { return 0; }
__attribute__((weak)) void vob_inf_vob() { fon_no_window(); }
