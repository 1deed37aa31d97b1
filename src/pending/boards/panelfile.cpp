// Stand-in of the reader of the commutation panel files (boards/panel.h)
// until the panel editor and its files are built (boards/panelfile.cpp):
// no panel is read.
#include "boards/panel.h"

// Loads no panel: the board's lines stay unconnected (a board without a
// panel file).
void read_f_kmt(int) {}
