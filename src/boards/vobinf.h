// The board service screens (console window 15): the list of the ports with
// their settings and board modes, the mode changes of one board and the
// memory screen that reads and patches a stopped board's memory with the
// board commands (vobcmd.h); F5 stops a board, F6 starts it again.
#pragma once

#include <cstdint>

// Console window 15: returns when a console window key is pressed (left in
// KB_SCAN for the dispatcher) or on Esc.
void vob_inf_vob();
// Asks the board's mode into VOB[port].regim and reads its label; -1 when
// the board gives no valid mode or no label.
void test_rs(int port);
// Brings a board to the mode '0' (the resident loader, stopped). A working
// board is stopped only when the operator confirms it. 1 done, 0 failed
// (after saying so).
int16_t set_regim(int port, int target);
