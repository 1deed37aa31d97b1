// The console's system windows and the keys that every room tests: the
// eight windows drawn at start-up with their sizes, the window selected,
// the mark of the line information view, and the tests of the hot keys
// (a window key, a shift-state change, a key without Shift).
#pragma once

#include <cstdint>

struct WN_ts;

// The system windows: 0 title, 1 key line, 2 main area, 3 errors and
// questions, 4 file and debug window, 5-7 for the windows of other rooms.
extern WN_ts* wn[8];
extern int16_t NUMBER_WINDOW;  // the window selected, 0-31
extern int16_t nd;             // its item 0-7 of the key line
extern int16_t P_VIZ;          // 1 while a window shows the line information view

// 1 when the key read is a window key (Ctrl-F1 to F7, Ctrl-F10, Alt-F1 to F8).
int prow_c_a();
// 1 when the key read is a shift-state report: the key line is redrawn for
// the shift keys held.
int stat_c_a();
// 1 when no Shift key is held with the key read (a played macro's recorded
// Shift counts).
int KB_shift_not();
// Clears the main area and redraws the borders of it and of the title.
void wn_inf_clear();

// A window of the map that is not built yet calls this and returns: the
// dispatcher then treats its number as one without a window (the screen
// stays, "not available yet" is said, the window before goes on).
void fon_no_window();

// Size of system window i (columns and rows, borders included).
int wn_dx(int i);
int wn_dy(int i);
