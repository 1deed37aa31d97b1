// The directions file's reading of the two small records of
// tables/parprot.h: a "P" record's protocol timings and a "K" record's
// tariff coefficients.
#pragma once

#include "tables/parprot.h"

// Takes back the sixteen values of a "P" record: a value inside its editor
// range is kept, one outside it leaves the item as it is.
void parprot_restore(PARPROT* p, const int v[Q_PARPROT]);

// Reads a "K" record (the text after the letter); null when all three
// coefficients are 100 or memory is short.
K_TRF_D* restore_K_TRF_D(const char* text);
