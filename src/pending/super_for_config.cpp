// Stand-ins for the console process's globals read by the line-state
// setter: no window open and no display updates until the console exists.
#include "config/needs_super.h"

__attribute__((weak)) int16_t NUMBER_WINDOW = 0;
__attribute__((weak)) int16_t P_VIZ = 0;
