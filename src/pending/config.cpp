// Stand-ins of the configuration room's parts not built yet; the real
// definitions override them.
#include "config/linetrace.h"

// No line trace, no line monitor: the hook does nothing.
__attribute__((weak)) void perexwat_line(SIORS*, char) {}
// No line is emulated.
__attribute__((weak)) int test_line_emul(int) { return 0; }
