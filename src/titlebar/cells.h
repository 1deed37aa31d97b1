// The cells of the title bar and of the information screen that the rooms
// below the operator's windows paint: the running process, the last file
// handle, the busy-alarm count, the work indicator, the attention letters,
// the watched line's state and the board cells, with the board-alarm sound
// mode; and the panels of the information screen that they refresh (the
// current archive, the drives, the unique numbers, the overview page).
//
// The cells drawn from what the floors below keep are painted here. A cell
// or panel drawn from the figures of a room above (the line state, the
// store, hot standby, the operator's windows) is lent by the information
// screen of the operator's room (PANEL_HOOK below); until it is lent, its
// function here draws nothing.
#pragma once

#include <cstdint>

#include "kernel/hooks.h"
#include "kernel/kernel.h"

extern int16_t P_WORK;     // phase of the work indicator
extern int16_t LINE_PRED;  // line whose status cell was last marked as running
extern logical Vob_wrn_WinINF;  // board-alarm sound mode

// 1 while the information screen is up (P_VIZ set, no window open).
int inf_screen_up();

// The running process in the title bar (the kernel calls it before every
// resume); while the information screen is up, the previous line's cell is
// redrawn and the running line's cell marked.
void inf_proc();
// The title bar was cleared: the next inf_proc writes the process again.
void inf_proc_clear();
void inf_file(int fd);
void inf_BVS();
void viz_work();
int inf_attention();
void perexw_state();
// Redraws board k's cell while the information screen is up (the watchdog
// calls it when the cell's attribute changes).
void board_cell(int k);

// Panels of window 2 that the store and hot standby refresh.
void inf_tarx();
void inf_disk();
void inf_id();
// Draws the all-directions overview page when that window is shown (scr
// 0: queue state graded by waiting time); nothing otherwise.
void gl_n_screen(int scr, int first);

// What the operator's room lends the title bar. line_cell is on the path
// of every resume and starts as a do-nothing default; the others start
// empty.
struct PanelHooks {
  // Redraws a line's status cell on the information screen.
  void (*line_cell)(int line);
  // The busy-alarm count of the directions (inf_BVS).
  void (*busy)();
  // The attention letters: 1 when one is lit (inf_attention).
  int (*attention)();
  // Board k's cell (board_cell).
  void (*board)(int k);
  // The panels: inf_tarx, inf_disk, inf_id, gl_n_screen.
  void (*tarx)();
  void (*disk)();
  void (*id)();
  void (*overview)(int scr, int first);
};
extern PanelHooks PANELHOOK;

// Sets a hook of the title bar while the program is loaded, in the file
// that owns fn:   PANEL_HOOK(tarx, tarx_panel);
#define PANEL_HOOK(name, fn) LEND_HOOK(PANELHOOK, name, fn)
