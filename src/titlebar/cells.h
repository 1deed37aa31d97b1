// The cells of the title bar and of the information screen that the rooms
// below the operator's windows paint: the running process, the last file
// handle, the debug and unsaved-configuration marks, the busy-alarm count,
// the work indicator, the attention letters, the watched line's state and
// the board cells, with the board-alarm sound mode.
#pragma once

#include <cstdint>

#include "kernel/kernel.h"

extern int16_t P_WORK;     // phase of the work indicator
extern int16_t LINE_PRED;  // line whose status cell was last marked as running
extern logical Vob_wrn_WinINF;  // board-alarm sound mode

void inf_proc();
void inf_file(int fd);
void inf_deb();
void inf_BVS();
void viz_work();
int inf_attention();
void perexw_state();
// Redraws board k's cell while the information screen is up (the watchdog
// calls it when the cell's attribute changes).
void board_cell(int k);
