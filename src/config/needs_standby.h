// What the directions call of the reserve journal (standby room, not built
// yet) until its header carries it. Stand-in: src/pending/standby_for_directions.cpp.
#pragma once

// Tells the reserve that a configuration file has been written (24
// subscribers, 25 schemes, 26 directions); 1 when journaled, 0 otherwise.
int SaveConfigForRsv(int code);
