// The long-term archive (not built yet): what other rooms call of it.
// Stand-ins: src/pending/archive/archive.cpp.
#pragma once

#include <cstdint>

// Start-up check of the whole archive: 0, 1 catalogue, 2 memory, 3 files.
int start_arx();
// Console window 9: the long-term archive.
void arx_di();

// Records in the current long-term archive file.
extern uint32_t TR_SOOB_ARX;
// Number of the current long-term archive file (kept in the context file).
extern uint16_t T_DISCET;
