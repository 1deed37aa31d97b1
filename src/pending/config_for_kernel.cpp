// Weak stand-ins for what the kernel calls of the configuration room (see
// kernel/needs_config.h): no line trace, no emulated lines, no indicator.
#include "kernel/needs_config.h"

__attribute__((weak)) void perexwat_line(SIORS*, char) {}
__attribute__((weak)) int test_line_emul(int) { return 0; }
__attribute__((weak)) void inf_proc() {}
