// The message store (current archive, routing, schemes). Nobody builds this
// room yet: what other rooms call of it is declared here, with stand-ins in
// src/pending/store.cpp.
#pragma once

#include <cstdint>

// Posts the command event (kind 0x35, code, two argument words) to the
// process of a line; 1 when the input ring took it.
int send_yk(int line, uint8_t code, int16_t a, int16_t b);

// Process body of the long-term archive line.
void AutoDarx();
