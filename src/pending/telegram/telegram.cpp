// Stand-ins of telegram processing (telegram/telegram.h) until its room is
// built.
#include "kernel/kernel.h"
#include "telegram/telegram.h"

// The body of operator and telegraph lines: the idle body.
void proc1() { f_null(); }
// Load no country table and no tariff codes (results are not checked).
int count_st() { return 0; }
int proc1_st_cod() { return 0; }

// No country table: every text and every centre code has country 0.
int tx_give_country(const char*) { return 0; }
int ind_give_country(int) { return 0; }
// No tariffs: nothing to finish.
void end_tarif_at(t_pascom*) {}
// No country table: the local country is not known (0).
int16_t C_COUNTRY_LOC = 0;
