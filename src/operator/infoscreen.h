// The console's title bar (system window 0) and the information screen
// (window 2 while no window is open): running process, debug and
// unsaved-configuration marks, attention letters, busy-alarm count, last
// file handle, centre name, work indicator, watched-line state, and the
// panels of the current archive, productivity, exchange conversations, free
// memory, drives and unique numbers. Two panels also order the busy lines
// into S_BD once when memory or archive space runs short. The cells and
// panels that lower rooms paint or refresh (the current archive, the drives,
// the unique numbers): titlebar/cells.h, which this screen lends them to.
#pragma once

#include <cstdint>

#include "kernel/kernel.h"
#include "titlebar/cells.h"

extern logical IS_BD_MEM;  // the low-memory order has been sent
extern logical IS_BD_ARX;  // the low-archive order has been sent
extern int16_t SRED_M;     // highest productivity shown so far

// Border texts of the title window and of the main area, and their colours.
extern const char* const BORDTM;
extern const char* const CORTM;
extern const char* const BORDTI;
extern const char* const CORTI;
extern const int16_t COLBT, COLCT;

void CheckABENDinRSV();
// The debug and unsaved-configuration marks of the title bar.
void inf_deb();
void inf_mem();
void proiz_inf();
void pereg_inf();
void displ_rescreen();
// Shares of the current archive in per cent (unsigned 32-bit, integer
// division); a share whose total is 0 gives -1 (no figure).
int32_t tarx_share(uint32_t part, uint32_t total);
