// The hardware file's reader vob_st, which fills the board table VOB
// (tables/hardware.h), numbers the lines of all boards and allocates the
// line table with its side blocks, and the lines' status cells.
#pragma once

#include <cstdint>

#include "tables/hardware.h"

int vob_st();
// The boards' firmware names (setLoaderNameVOB, getLoaderNameVOB): boards/vobload.h.

// The line's status cell on the line-status screen (two bytes: character,
// attribute), as vob_st gives it to the descriptor's diag; null for a line
// beyond the map's MAP_LINES (its state is kept, and shown where a window
// shows that line).
inline constexpr int MAP_LINES = 576;
uint8_t* line_cell(int line);
