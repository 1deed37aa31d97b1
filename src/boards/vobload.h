// Firmware loading of the intelligent multiport boards: vob_auto loads and
// starts every board in one pass of the start-up (one cell per board in the
// file window); w_file_z writes one firmware file into a board's memory and
// also serves the operator's manual loading screen.
#pragma once

#include <cstdint>

inline constexpr uint16_t VOB_LOAD_SEG = 0x1060;  // load address of every image
inline constexpr uint16_t VOB_LOAD_OFF = 0x100;
inline constexpr int VOB_BLOCK = 126;             // bytes per memory write
inline constexpr int VOB_TRIES = 6;

// The firmware file of a board: the hardware file sets its name and
// extension from a DOS path (0 for a board the port file does not describe
// or a path without both), and the loader's path is the template's directory
// with that name (out: 81 bytes; 0 for a board not described).
int setLoaderNameVOB(const char* path, int board);
int getLoaderNameVOB(const char* tmpl, int board, char* out);

// Loads and starts every board; `row` is the current row of the start-up
// (the last row used is stored back), `column` the first cell's column.
// Always 1.
int16_t vob_auto(int16_t* row, int column);

// Writes the file into the board on `port` from seg:off. 0 when the whole
// file was written, 1 when it cannot be opened or read, 3 when the board
// refused an address or a block.
int16_t w_file_z(const char* path, int port, uint16_t seg, uint16_t off);
