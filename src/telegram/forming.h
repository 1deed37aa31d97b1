// Forming the lines of a telegram's text: the preamble of a passport's
// telegram and of a service telegram, the intitle line of the running line
// with its answer-back, the channel-number wrap; and (not built yet, stand-
// ins in src/pending/telegram/formtext.cpp) the marks and title lines of a
// priced telegram and the international end signal.
//
// Every function appends to a zero-terminated CP866 text of the caller,
// which must have room (a preamble or an intitle line is under 80
// characters). Nothing here fails.
#pragma once

#include <cstdint>

struct t_pascom;
struct t_tarif;

// `count` below 999, else 0: the next channel number is this + 1 (1..999).
uint16_t ower_count_op(uint16_t count);
// The preamble of a passport's telegram with channel number num, for a line
// of type type_ln; mag selects the trunk rule for category 6.
void form_serv_ZZ(uint16_t num, const t_pascom* pass, char* text, int type_ln, int mag);
// The preamble of a service telegram of the centre.
void form_serv_CCC(const t_pascom* pass, char* text);
// The intitle line of the running line.
void form_intitle(char* text);
// At most 17 characters of the running line's answer-back from its fourth
// on, without CR, LF and register shifts.
void put_ao_op(char* s);
// CR LF.
void put_lf(char* buf);

// Not built yet.
void form_mark(const t_tarif* trf, char* text);
uint16_t size_mark_cod(const t_tarif* trf);
void form_title(const t_tarif* trf, char* text);
void form_title_mt(const t_tarif* trf, char* text);
int test_title_tlg(const t_tarif* trf);
int find_MP_end(int off, int dl, int pp, int BUF_L);
