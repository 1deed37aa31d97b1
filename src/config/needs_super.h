// What the line-state setter reads of the console process (super/fon.h)
// until that header is in the tree. Stand-ins: src/pending/super_for_config.cpp.
#pragma once

#include <cstdint>

extern int16_t NUMBER_WINDOW;  // the console window that is open, 0 none
extern int16_t P_VIZ;          // display updates allowed
