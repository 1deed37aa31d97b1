// The subscribers of the circuit exchange (not built yet): the start-up
// loader of the subscriber file and the payer type of a subscriber number.
// Stand-ins: src/pending/config/subscribers.cpp.
#pragma once

#include <cstdint>

// Start-up loader of the subscriber file (not checked).
int abon_st();
// Writes the subscriber table back to its file (saving the configuration):
// 1, or 0 when the file could not be written.
int save_abon();

// Payer type of a subscriber: commercial, budget, free of charge, or not
// listed.
enum t_abon_type : int { hozr = 0, bidg = 1, bespl = 2, anull = 3 };
t_abon_type get_abon_type(int32_t number);
