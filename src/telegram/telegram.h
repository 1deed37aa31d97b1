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
// The priority letter of a priority number.
char str_prior(int prt);
// Fills a zeroed passport for a service telegram of the centre to direction
// ndr (route and index from the direction's own index, type 1, priority 3,
// category 4, nline = line, pp 1, received now).
void c_pascom_BHC(t_pascom* p, int ndr, int line, uint16_t size);
// Hand a service telegram of the centre (a text from the pool, which passes
// to the callee in every case) to the store: priority 3, priority 2, or the
// given priority (-1 keeps 3); category -1 keeps 4. 1 when stored.
int c_creat_BHC(char* text, int ndr, int line, int ctg);
int c_creat_BHC_qu(char* text, int ndr, int line, int ctg);
int c_creat_BHC_prt(char* text, int ndr, int line, int prt, int ctg);
