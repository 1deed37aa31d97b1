// Stand-ins of the information screen's shortage flags for the supervisor
// services' protections, until the screen's own definitions are linked.
#include "config/services.h"

__attribute__((weak)) logical IS_BD_MEM = FALSE;
__attribute__((weak)) logical IS_BD_ARX = FALSE;
