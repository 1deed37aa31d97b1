// SI messages to duplex offices (not built yet): message n with its
// arguments, built from its record of the format file with the line's
// counters and queued for the line.
// Stand-ins: src/pending/office/si.cpp.
#pragma once

// Queues SI message n; 0 when it was not queued.
int form_SI(int n, int a, int b);
