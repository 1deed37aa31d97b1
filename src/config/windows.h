// The configuration windows (the lines window, config/lines.cpp; the
// directions window, operator/dirwin.cpp; the centre parameters,
// operator/parwin.cpp; the subscribers, operator/abonwin.cpp; the attention
// list): what the console dispatcher opens and what the supervisor
// services' redraw hooks and counters call of them.
#pragma once

#include <cstdint>

#include "kernel/hooks.h"

// Lines window (console window 2): the running process's row, its counters,
// its answer-back field; each draws only a row on the page shown.
void line_displ_x();
void line_displ_count_x();
void line_displ_auto_x();

// Directions window (console window 3, operator/dirwin.cpp): its row table
// (kept here, config/redraw.cpp, for napr_line_dd) and the drawing of one
// row, which the window lends while the program is loaded (DIRWIN_HOOK);
// empty, napr_line_dd draws nothing.
extern int16_t KOL_LINE;          // list rows (16)
extern int16_t NL_LINE;           // window row of the first list row (3)
extern int16_t DISPL_SCREEN[25];  // direction on each list row, -1 empty
struct DirWindowHooks {
  void (*napr_line)(int np, int row);
};
extern DirWindowHooks DIRWIN;
#define DIRWIN_HOOK(name, fn) LEND_HOOK(DIRWIN, name, fn)

// Console windows 2 lines, 3 directions, 4 centre parameters, 14
// subscribers; each returns on a window key.
void lin_inf();
void route_inf();
void zuv_par();
void ckk_abon();

// Attention-list window of the operator's console (operator/attwin.cpp).
void pbk_screen();
