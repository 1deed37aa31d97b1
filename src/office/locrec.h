// The private record of a line process without state to keep over a
// restart (alarm and channel-switch lines).
#pragma once

#include <cstdint>

// Gives back the block hanging in the running line's loc_ln, takes a zeroed
// block of `size` bytes from the pool with its buffer windows set up and
// RNode -1, and hangs it in loc_ln. No memory: message 64 and the end of
// the program.
void* new_loc_record(uint32_t size);
