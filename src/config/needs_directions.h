// What the line-state setter calls of the common supervisor services
// (config/services.*) until that header lands. Stand-ins:
// src/pending/directions_for_config.cpp.
#pragma once

#include "kernel/timers.h"

// The tone of a line that changed state.
extern const SSOUND SOUND_REQUEST[];
// Redraws the running process's row of the lines window while it is open.
void line_displ();
