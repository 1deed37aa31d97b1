// What the board commands, the firmware loader and the start of work call
// of the line layer before its header has it. Weak stand-ins:
// src/pending/lines_for_boards.cpp.
#pragma once

// The port and channel of a logical line: 1, or 0 for a line without a place.
int get_n_vob(int line, int* port, int* channel);
// 1 for lines of the types that can be broken into.
int is_brk_line(int line);
// Re-initialises the link of one board port.
int reinit_rs(int port);
// Sends the line parameters ('y') to the lines of one board after 500 ms.
void LoadParLineVOB(int board);
