// Stand-ins for the driver's start, the line layer's tables and the
// shutdown of the ports: without the line room no port exists, so the
// driver start fails (the start-up stops with its message) and there is
// nothing to clear.
#include "super/needs_lines.h"

__attribute__((weak)) int16_t Q_CHANEL = 0;
__attribute__((weak)) int16_t Q_DEVICE = 0;
__attribute__((weak)) int rs_start() { return 0; }
__attribute__((weak)) int RSL_START(int) { return 2; }
__attribute__((weak)) void clear_commut(int) {}
__attribute__((weak)) void LoadParLine() {}
