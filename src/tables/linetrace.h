// The line trace and the line-event hook (not built yet): what the kernel
// and the line layer call of it. Stand-ins: src/pending/tables/linetrace.cpp.
#pragma once

#include "kernel/siors.h"

// The line-event hook (trace file, line monitor, indicators, answers of
// emulated lines): dir 'R' received, 'W' sent.
void perexwat_line(SIORS* ev, char dir);
// 1 when the line is emulated (its p_emulat bit; 0 for a negative line):
// its input and output go through the macro player and the hook, not a
// board channel.
int test_line_emul(int line);
