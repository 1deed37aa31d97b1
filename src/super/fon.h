// The console process and its hot-key dispatcher: the eight system windows
// drawn at start-up, the key line, and the map from hot keys to windows.
#pragma once

#include <cstdint>

struct WN_ts;

// The system windows: 0 title, 1 key line, 2 main area, 3 errors and
// questions, 4 file and debug window, 5-7 for the windows of other rooms.
extern WN_ts* wn[8];
extern int16_t NUMBER_WINDOW;  // the window selected, 0-31
extern int16_t nd;             // its item 0-7 of the key line
extern int16_t P_VIZ;          // 1 while a window shows the line information view

void displ_start();
void zuv_fon();
int prow_c_a();
int stat_c_a();
int KB_shift_not();
void wn_inf_clear();
void disp_dir_n();
void disp_dir();
void disp_dir_shift();
void disp_dir_alt();
void disp_dir_alt_shift();

// A window of the map that is not built yet calls this and returns: the
// dispatcher then treats its number as one without a window (the screen
// stays, "not available yet" is said, the window before goes on).
void fon_no_window();

// Size of system window i (columns and rows, borders included).
int wn_dx(int i);
int wn_dy(int i);
