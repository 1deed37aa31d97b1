// Tariffing of office lines and the scheme reports of their directions (not
// built yet): the tariff part of a priced telegram, its words and cost, the
// receipt and the line's statistics of priced telegrams.
// Stand-ins: src/pending/office/odptarif.cpp.
#pragma once

#include <cstdint>

struct t_getop;
struct t_pascom;
struct t_tarif;

// Checks the tariff part of length dl at off of receive buffer 1: 2 missing
// or wrong, 8 against the header or the line, anything else goes on.
int check_tarif_cod_ODP(t_getop* op, int off, int dl);
// Counts and prices the received telegram; 0 when it could not be priced.
int tarif_opODP(t_getop* op, int mode);
// Counts the words of a telegram of an office that does not price them.
int beg_tarif_opODP(t_getop* op, int mode);
// The same for a subscriber office's telegram, into the card given.
int beg_tarif_at_ODP(t_pascom* p, t_tarif* trf, uint16_t size, int mode);
// Sends the receipt of a priced telegram; 0 when it could not.
int form_kwit_ODP(t_getop* op);
void trf_stat_ln_ODP(t_getop* op);
// The report of a scheme telegram handed in with a payer's data.
void formRIschem(t_tarif* trf, const t_pascom* p);
