// Weak stand-ins for the kernel functions that the line room calls; the
// real definitions override them.
#include "kernel/ring.h"
#include "lines/needs_kernel.h"

// Until the kernel has its own interrupt-level store, go through the
// process-level writer that skips the start-up refusals (it keeps no error
// bits).
__attribute__((weak)) int rs_put_irq(SIORS ev) { return disprs_write_rs_read(ev); }
