// The board service screens (console window 15): the list of the ports with
// their settings, board modes and check flags, the mode changes of one
// board, the memory screen that reads and patches a stopped board's memory
// with the board commands (vobcmd.h), the firmware file screen, the
// register test of a stopped board, the configuration load (F8), the
// port's re-initialisation (F7) and the throughput test (F9); F5 stops a
// board, F6 starts it again.
#pragma once

#include <cstdint>

// Console window 15: returns when a console window key is pressed (left in
// KB_SCAN for the dispatcher) or on Esc.
void vob_inf_vob();
// Asks the board's mode into VOB[port].regim and reads its label; -1 when
// the board gives no valid mode or no label.
void test_rs(int port);
// Brings a board to the mode '0' (the resident loader), '1' (its firmware
// loaded and stopped), '2' (working) or 'a' (stopped: '0' or '1'), loading
// the board's firmware file and starting it as needed. A working board is
// stopped only when the operator confirms it (and never for 'a'). 1 done,
// 0 failed (after saying so).
int16_t set_regim(int port, int target);
// Re-initialises a port of kind 'R' or 'K' (at 115200 baud its output ring
// first) and sends it FF 2B 0F 00 addressed to no line; 0 for another kind.
int16_t ReinitRS(int port);

// What the screens need from the rooms above, lent while the program is
// loaded: the board's check flag (the watchdog's, standby room; null when
// none), and the LAN driver's node names (at most max of 6 characters;
// their count, 0 without the driver).
struct VobInfHooks {
  int16_t* (*check_flag)(int port);
  int (*lan_nodes)(char (*names)[8], int max);
};
extern VobInfHooks VOBINFHOOK;
