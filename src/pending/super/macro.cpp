// Stand-ins of the macro player (super/macro.h) until it is built: no macro
// file plays.
#include "kernel/reset.h"
#include "super/macro.h"

// No macro file open (0).
int16_t F_MACRO = 0;
// Produces no event (0).
int MACRO_read() { return 0; }
// Counts nothing down.
void timer_macro_file() {}
// Only marks the macro file as closed.
void macro_file_close() { F_MACRO = 0; }

namespace {
void stand_in_reset() { F_MACRO = 0; }
}  // namespace
RESET_ON(RESET_SUPER, stand_in_reset);
