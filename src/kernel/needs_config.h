// What the kernel calls of the configuration room (line trace hook, title
// bar) until its headers carry these names. Weak stand-ins:
// src/pending/config_for_kernel.cpp.
#pragma once

#include "kernel/siors.h"

// The line-event hook: dir 'R' received, 'W' sent.
void perexwat_line(SIORS* ev, char dir);
// The line's emulation bit (0 for a negative line).
int test_line_emul(int line);
// The active-process indicator of the title bar.
void inf_proc();
