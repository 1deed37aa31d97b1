// The channel-switch line (see switch.cpp): its private record and the
// steps of its process.
#pragma once

#include <cstdint>

#include "kernel/kernel.h"
#include "lines/buffer.h"
#include "tables/desln.h"
#include "tables/directions.h"

// The private record of a channel-switch line (its descriptor's loc_ln).
struct t_loc_switch {
  S_BUFLIN buffers[2];  // initialised, not otherwise used
  uint8_t NCBNum;
  uint8_t NSect;
  int16_t RNode;
  int16_t line_corr;    // the partner line, -1 while none is known
  logical isReq;        // the call has been answered: the connection is through
  logical isBrk;        // a clear has been passed on, no new connection since
};

// Makes the record (no memory: message 64 and the end of the program).
void init_loc_switch();
// The partner of line tl in direction stb: the line of the neighbouring
// section (1 with 2, 3 with 4, ...), or -1.
int findLineCorr(STB_ROUTE* stb, DESLN* tl);
// Blocks the line and waits until a partner announces itself; the partner
// is then in the record.
void WaitLineCorr(STB_ROUTE* stb, DESLN* tl);
// Carries out command 4 of the event the process was resumed with.
void SwitchStatus(STB_ROUTE* stb, DESLN* tl);
// The partner a channel-switch line's process knows, or -1.
int switch_partner(int line);
