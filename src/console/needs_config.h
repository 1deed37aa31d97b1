// What the console library calls of the common supervisor services of the
// configuration room (src/config/) until its header carries these names.
// Weak stand-ins: src/pending/config_for_console.cpp.
#pragma once

#include <cstdint>

#include "kernel/timers.h"

struct WN_ts;

// A single-line separator across the window, joining a single frame.
void print_razd_0(WN_ts* w, int16_t row);
// Marks the configuration in memory as changed.
void start_conf();
// The error tone of a refused key.
extern const SSOUND SOUND_ERRS[];
