// What start and stop and the console call of the boards room until its
// headers carry these names. Weak stand-ins: src/pending/boards_for_super.cpp.
#pragma once

#include <cstdint>

// Console window 15: the board service screens.
void vob_inf_vob();
