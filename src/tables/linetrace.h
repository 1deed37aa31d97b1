// The line trace and the line-event hook (not built yet): what the kernel
// and the line layer call of it, and what they read of the line test
// terminal. Stand-ins: src/pending/tables/linetrace.cpp.
#pragma once

#include <cstdint>

#include "kernel/siors.h"

extern int16_t PR_PEREX;    // line watched by the test terminal, -1 none
extern int16_t PR_SHLEIF;   // line it has looped back, -1 none
extern int16_t RG_PEREX_R;  // 1 while the terminal takes over PR_PEREX's input
extern int16_t IsMsr;       // an ondulator measurement runs on PR_PEREX
extern int16_t IsStartOnd;  // an ondulator recording runs on PR_PEREX

// The line-event hook (trace file, line monitor, indicators, answers of
// emulated lines): dir 'R' received, 'W' sent.
void perexwat_line(SIORS* ev, char dir);
// 1 when the line is emulated (its p_emulat bit; 0 for a negative line):
// its input and output go through the macro player and the hook, not a
// board channel.
int test_line_emul(int line);
