// Weak stand-ins for the start-up room's functions that the line room calls;
// the real definitions override them.
#include "super/start.h"

// The start-up's file window: nothing to show until the console exists.
__attribute__((weak)) void file_win_write(const char*) {}
