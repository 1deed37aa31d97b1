// What the line room calls of the kernel room before its header has it.
// Weak stand-ins: src/pending/kernel_for_lines.cpp.
#pragma once

#include "kernel/siors.h"

// Stores one event of a board or printer link in the input ring exactly as
// given (port as kind, channel as line, code, receive error bits), as the
// old interrupt handlers did: no start-up or watched-line refusals, no
// attention filter. 1 stored, 0 when the ring is full.
int rs_put_irq(SIORS ev);
