// The long-term archive (not built yet): what other rooms call of it.
// Stand-ins: src/pending/archive.cpp.
#pragma once

// Start-up check of the whole archive: 0, 1 catalogue, 2 memory, 3 files.
int start_arx();
// Console window 9: the long-term archive.
void arx_di();
