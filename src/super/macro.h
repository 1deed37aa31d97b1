// The macro player (not built yet): what the kernel's event selection and
// the title bar use of it. Stand-ins: src/pending/super/macro.cpp.
#pragma once

#include <cstdint>

extern int16_t F_MACRO;  // handle of the playing macro file; 0 when none
// Set with every played key: KB_read_macro 1, KB_read_shift the Shift bits
// recorded with it (as in the BIOS shift byte). The console's KB_shift_not
// reads and clears them.
extern int16_t KB_read_macro, KB_read_shift;
// Puts the next macro event into ACT_PROC; 1 when it did.
int MACRO_read();
// Counts down the pauses of the sections (each second of the console's timer).
void timer_macro_file();
// Ends the playing of the macro file.
void macro_file_close();
