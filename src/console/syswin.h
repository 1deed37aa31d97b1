// The console's system windows and the keys that every room tests: the
// eight windows drawn at start-up with their sizes, the window selected,
// the mark of the line information view, and the tests of the hot keys
// (a window key, a shift-state change, a key without Shift).
//
// The texts of the key line and the dispatcher's map of windows belong to
// the console process (super/fon.cpp), which lends their drawing and the
// mark of a window not built yet here while the program is loaded
// (SYSWIN_HOOK); empty, nothing is drawn and nothing marked.
#pragma once

#include "kernel/hooks.h"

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
// Set with every played key by the macro player: KB_read_macro 1,
// KB_read_shift the Shift bits recorded with it (as in the BIOS shift
// byte). KB_shift_not reads and clears them.
extern int16_t KB_read_macro, KB_read_shift;
// Clears the main area and redraws the borders of it and of the title.
void wn_inf_clear();

// A window of the map that is not built yet calls this and returns: the
// dispatcher then treats its number as one without a window (the screen
// stays, "not available yet" is said, the window before goes on).
void fon_no_window();

// Size of system window i (columns and rows, borders included).
int wn_dx(int i);
int wn_dy(int i);
// Creates the eight system windows with their places and colours (the
// console process's start-up).
void wn_create_all();
// Draws the border of system window i (none for the key line).
void wn_draw_bord(int i);
// Marks item nd of the key line with the attribute given.
void wn_mark_item(int attr);

// The key line (window 1): without Ctrl or Alt, with Ctrl, Ctrl+Shift, Alt,
// Alt+Shift.
void disp_dir_n();
void disp_dir();
void disp_dir_shift();
void disp_dir_alt();
void disp_dir_alt_shift();

// --- lent by the console process
enum class SysKeyLine { none, ctrl, ctrl_shift, alt, alt_shift };
struct SysWinHooks {
  // Draws the key line of the shift state given.
  void (*key_line)(SysKeyLine which);
  // Marks the window that runs as one not built yet (fon_no_window).
  void (*no_window)();
};
extern SysWinHooks SYSWIN;
#define SYSWIN_HOOK(name, fn) LEND_HOOK(SYSWIN, name, fn)
