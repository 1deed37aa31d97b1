// The macro player (not built yet): what the console process uses of it
// (the kernel's event selection and the title bar read F_MACRO through the
// kernel's macro_file hook). Stand-ins: src/pending/super/macro.cpp.
#pragma once

#include <cstdint>

#include "console/syswin.h"

extern int16_t F_MACRO;  // handle of the playing macro file; 0 when none
// Every played key sets the console's KB_read_macro and KB_read_shift
// (console/syswin.h).

// Puts the next macro event into ACT_PROC; 1 when it did.
int MACRO_read();
// Counts down the pauses of the sections (each second of the console's timer).
void timer_macro_file();
// Ends the playing of the macro file.
void macro_file_close();
