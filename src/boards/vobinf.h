// The board service screens (not built yet): what the console dispatcher
// opens. Stand-in: src/pending/boards/vobinf.cpp.
#pragma once

// Console window 15: the board service screens.
void vob_inf_vob();
