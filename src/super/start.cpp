// Program start and stop (see start.h).
#include "super/start.h"

int zuv_main(int, char**) { return 0; }
