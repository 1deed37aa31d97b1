// The board table (see hardware.h); the hardware file reader vob_st
// (config/hardware.cpp) fills it.
#include "tables/hardware.h"

S_VOB VOB[Q_VOB];
