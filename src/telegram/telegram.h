// Telegram processing and tariffing (not built yet): what other rooms call of it.
// Stand-ins: src/pending/telegram/telegram.cpp.
#pragma once

#include <cstdint>

struct t_pascom;

// Process body of the operator and ordinary telegraph lines.
void proc1();

// Start-up loaders of the country and index table and of the tariff codes
// file (results not checked).
int count_st();
int proc1_st_cod();

// Country number of the city index found in a text (0 none) and of a
// 3-digit centre code (0 unknown).
int tx_give_country(const char* text);
int ind_give_country(int index);
// Finishes the tariff of a telegram of the subscriber network at its
// confirmation.
void end_tarif_at(t_pascom* p);
// The priority letters and the centre's service telegrams, built.
#include "telegram/passport.h"
#include "telegram/servtlg.h"

// The local country's code (the country and index table): 0 until the
// table is loaded.
extern int16_t C_COUNTRY_LOC;
