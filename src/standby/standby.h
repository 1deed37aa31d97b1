// Hot standby and LAN links (not built yet): what other rooms call of it.
// Stand-ins: src/pending/standby.cpp.
#pragma once

#include "kernel/siors.h"

// The board watchdog's receiver of board service events (kind 0x30); 1, or
// 0 for a port above 8.
int ddiag_vob(SIORS* ev);

// Process bodies of the LAN receiving, LAN sending and reserve lines.
void BrumLANInp();
void BrumLANOut();
void BrumReserv();
