// What the line room calls of the configuration room before its header has
// it. Weak stand-ins: src/pending/config_for_lines.cpp.
#pragma once

// 1 when the line is emulated (its input and output go through the macro
// player and the line-event hook, not a board channel).
int test_line_emul(int line);

#include "kernel/siors.h"

// The line-event hook (line monitor and trace): dir 'R' received, 'W' sent.
void perexwat_line(SIORS* ev, char dir);
