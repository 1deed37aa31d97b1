// One reset of the whole program. Every room that keeps state registers
// its reset here once, while the program is loaded (RESET_ON next to the
// state, naming the room's floor); zuv_reset runs them all, the highest
// floor first, so that what a room hands back through a floor below it (a
// file through the file layer, a window through the console) goes back
// while that floor still stands; then the kernel (its pool last) and the
// platform (pump, settings, keys, clock, file seam, data-directory lock).
//
// After zuv_reset the program is as it was loaded: call it between two runs
// of zuv_main in one process and between tests (fixtures reset with nothing
// else). Call it on main, never from a process.
#pragma once

#include <cstdint>

// The floors, bottom to top (docs/road.md).
enum ResetFloor : uint8_t {
  RESET_KERNEL = 1,
  RESET_FILES,
  RESET_CONSOLE,
  RESET_LINES,
  RESET_BOARDS,
  RESET_CONFIG,
  RESET_SUPER,
  RESET_ROOMS,  // the subsystems above: the operator's windows, the store, ...
};

// Registers a reset; the result only serves the registration.
bool reset_register(ResetFloor floor, void (*fn)());
void zuv_reset();

#define RESET_ON_CAT2(a, b) a##b
#define RESET_ON_CAT(a, b) RESET_ON_CAT2(a, b)
#define RESET_ON(floor, fn) \
  [[maybe_unused]] static const bool RESET_ON_CAT(zuv_reset_, __LINE__) = reset_register(floor, fn)
