// The console keyboard: BIOS key pairs (scan code, character) read without
// waiting (KB_read, whose keys the kernel's event selection takes) or waited
// for (KB_wait, the kernel's wait: in a process for a key event, on main
// during the start-up on the keyboard itself), and the Esc flag.
//
// Owns: KB_SCAN and KB_COD (the last key), the Esc flag.
// Called by: the kernel (KB_read), start-up and every window (KB_wait).
// A change of the Ctrl or Alt state arrives as scan code 255 with the new
// shift state as the character (4 Ctrl, 8 Alt, 1/2 Shift).
#pragma once

#include <cstdint>

extern uint16_t KB_SCAN, KB_COD;

int KB_read(uint16_t& scan, uint16_t& cod);
int KB_wait(uint16_t& scan, uint16_t& cod);
// KB_wait for a key that is not a change of the shift state: each change
// only redraws the console's key line (stat_c_a) meanwhile.
int KB_wait_key(uint16_t& scan, uint16_t& cod);
int TestEsc();
void ClearEsc();
void SetEsc();

// The BIOS scan codes the windows test.
enum : uint8_t {
  SC_ESC = 1, SC_BS = 14, SC_TAB = 15, SC_ENTER = 28,
  SC_F1 = 59, SC_F2 = 60, SC_F10 = 68,
  SC_HOME = 71, SC_UP = 72, SC_PGUP = 73, SC_LEFT = 75, SC_RIGHT = 77,
  SC_END = 79, SC_DOWN = 80, SC_PGDN = 81, SC_INS = 82, SC_DEL = 83,
  SC_SHIFT = 255,
};
