// Weak stand-ins for the configuration room's functions that the line room
// calls; the real definitions override them.
#include "lines/needs_config.h"

// No line is emulated until the line-event hook exists.
__attribute__((weak)) int test_line_emul(int) { return 0; }

// Nothing watches the lines until the line monitor exists.
__attribute__((weak)) void perexwat_line(SIORS*, char) {}
