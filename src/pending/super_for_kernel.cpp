// Weak stand-ins for what the kernel calls of the super room's macro player
// (see kernel/needs_super.h): no macro file plays.
#include "kernel/needs_super.h"

__attribute__((weak)) int16_t F_MACRO = 0;
__attribute__((weak)) int MACRO_read() { return 0; }
__attribute__((weak)) void timer_macro_file() {}
__attribute__((weak)) void macro_file_close() { F_MACRO = 0; }
