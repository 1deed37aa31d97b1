// What the configuration room calls of the boards room (commutation panels)
// until its header carries it. Stand-in: src/pending/boards_for_config.cpp.
#pragma once

// Loads the commutation panel of a board of kind 'K' at start-up; fatal
// problems end the program.
void read_f_kmt(int board);
