// Stand-in of the clock process until it is built: the idle body.
#include "kernel/kernel.h"
#include "super/clock.h"

__attribute__((weak)) void time_diag_start() { f_null(); }
