// The board table VOB (one S_VOB per port of the port configuration file)
// that the hardware file reader vob_st (config/hardware.h) fills; it also
// numbers the lines of all boards and allocates the line table (desln.h)
// with its side blocks.
//
// Filled by the configuration room; read by the lines, boards and console
// rooms. vob_st returns 0, or 1 (file), 2 (bad line / no lines), 3 (memory);
// the start-up reports a non-zero result and ends the program.
#pragma once

#include <cstdint>

#include "tables/types.h"

inline constexpr int Q_VOB = 8;

struct S_VOB {
  tr_net net;      // network of the board's lines
  int16_t nl;      // first line of the board in TABLIN
  int16_t kl;      // number of lines (0 when the port is not configured)
  int16_t regim;   // 0, '0' resident loader, '1' loaded, '2' working, -1 failed
  uint8_t diag;    // diagnostic byte
  uint8_t type;    // kind letter 'I', 'T', 'P', 'K'; 0 when not in the file
  char name[9];    // firmware file name
  char ext[5];     // firmware extension with its dot
  char label[35];  // the board's own label
};

extern S_VOB VOB[Q_VOB];
