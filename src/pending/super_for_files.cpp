// Weak stand-in for the debug block of the protocol log, until the operator
// messages room defines it: the debug entry is dropped.
#include "super/messages.h"

__attribute__((weak)) void print_debug(int16_t, const char*) {}
__attribute__((weak)) void debug_prot(int16_t, int, const char*) {}
