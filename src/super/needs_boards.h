// What start and stop and the console call of the boards room until its
// headers carry these names. Weak stand-ins: src/pending/boards_for_super.cpp.
#pragma once

#include <cstdint>

// Loads and starts every board's firmware; keeps the start-up row; 1.
int vob_auto(int16_t* row, int column);
// Start of work of the boards (main machine).
int StartWork();
// Console window 15: the board service screens.
void vob_inf_vob();
