// The commutation panels of the boards of kind 'K': per board an array of
// line pairs (global line numbers) that the board connects through. Filled
// from the panel files and edited in the panel window; read when a board is
// started (LoadSwBrdVob).
#pragma once

#include <cstdint>

#include "kernel/hooks.h"

struct KMT_PAIR {
  int16_t line1;
  int16_t line2;
};

extern KMT_PAIR* S_KMT[8];  // pairs per board; null when none
extern int16_t Q_KMT[8];    // pair counts

// Loads the commutation panel of a board of kind 'K' at start-up (called by
// vob_st while it reads the board's line of the hardware file); fatal
// problems end the program (boards/panelfile.cpp).
void read_f_kmt(int board);

// The panel file name of a board: drive and directory of templ, then
// "kmtNN.pnl"; 0 for a board outside the ports.
int16_t getNameFilKmt(const char* templ, int board, char* out);
// 1 for a board of kind 'K'.
int16_t isKmtx86(int board);
// 1 when the line is in one of the board's pairs already.
int16_t is_such_fld(int board, int line);
// Reads an open panel file into the board's pairs: nullptr, or the CP866
// text of the refusal (a line number off the board, a line in two pairs, no
// memory), the pairs left as they were.
const char* kmt_load(int board, int fd);
// Writes the board's panel file after copying it to its ".bak"; the new
// file is written beside and renamed over. 1, or 0 when any step failed.
int16_t save_f_kmt(int board);
// Adds a pair in order of line1 and sends the board its connect; the new
// pair's index, -1 for lines off the board or already connected, -2 without
// memory (no change).
int kmt_insert(int board, int line1, int line2);
// Removes pair `at` after sending the board its disconnect; the index of the
// pair before it (0 when none), -1 for no such pair, -2 without memory.
int kmt_delete(int board, int at);
// The panel window of a board of kind 'K' (opened from the board service
// screens); 0 at once for any other board.
int16_t wnKmtx86(int board);

// The panel as service telegrams of at most 4070 characters, each handed to
// send (a pool block it takes over): 1, or 0 when memory ran short.
int kmt_print(int board, int (*send)(char* text, int direction), int direction);

// What the panels need from the telegram room, lent while the program is
// loaded: a service telegram to a direction (the text a pool block it
// takes over). Empty, the window's F5 refuses.
struct KmtHooks {
  int (*service_telegram)(char* text, int direction);
};
extern KmtHooks KMTHOOK;
