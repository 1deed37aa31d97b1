// What the kernel calls of the super room's macro player until its header
// carries these names. Weak stand-ins: src/pending/super_for_kernel.cpp.
#pragma once

#include <cstdint>

extern int16_t F_MACRO;  // handle of the playing macro file; 0 when none
// Puts the next macro event into ACT_PROC; 1 when it did.
int MACRO_read();
void timer_macro_file();
void macro_file_close();
