// The remote alarm line (see alarm.cpp): its private record and steps.
#pragma once

#include "lines/buffer.h"

// The private record of an alarm line (its descriptor's loc_ln): the
// common head of line records only.
struct t_loc_alrm {
  S_BUFLIN buffers[2];  // initialised, not otherwise used
  uint8_t NCBNum;
  uint8_t NSect;
  int16_t RNode;
};
static_assert(sizeof(t_loc_alrm) == sizeof(loc_dsc));

// Makes the record (no memory: message 64 and the end of the program).
void init_loc_alrm();
// Carries out command 4 of the event the process was resumed with.
void AlrStatus();
