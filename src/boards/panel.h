// The commutation panels of the boards of kind 'K': per board an array of
// line pairs (global line numbers) that the board connects through. Filled
// from the panel files and edited in the panel window; read when a board is
// started (LoadSwBrdVob).
#pragma once

#include <cstdint>

struct KMT_PAIR {
  int16_t line1;
  int16_t line2;
};

extern KMT_PAIR* S_KMT[8];  // pairs per board; null when none
extern int16_t Q_KMT[8];    // pair counts

// Loads the commutation panel of a board of kind 'K' at start-up (called by
// vob_st while it reads the board's line of the hardware file); fatal
// problems end the program. Stand-in: src/pending/boards/panelfile.cpp.
void read_f_kmt(int board);
