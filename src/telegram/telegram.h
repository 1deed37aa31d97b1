// Telegram processing and tariffing: what other rooms call of it.
#pragma once

#include <cstdint>

#include "kernel/kernel.h"

struct t_pascom;

// Process body of the operator and ordinary telegraph lines (proc1.cpp).
void proc1();
// Its parts, on the line of the current event.
void proc1_dil();
void proc1_timer();
void proc1_put();
logical f_ao_comm();
void state_RS();
void state_PB();
void state_BT();
void state_BD();
void state_BA();
void state_BP1();
void state_PBR();

// The country of the three-digit index written right after the first "("
// in the text; 0 when none (textscan.cpp).
int tx_give_country(const char* text);
// Finishes the tariff of a telegram of the subscriber network at its
// confirmation (subtariff.cpp): priced once, from its passport and the
// payer type of its sender; an unlisted sender leaves it unpriced.
void end_tarif_at(t_pascom* p);
// The priority letters and the centre's service telegrams, built.
#include "telegram/passport.h"
#include "telegram/servtlg.h"
// The country and index table and the tariffs, built.
#include "telegram/country.h"
#include "telegram/tariff.h"

