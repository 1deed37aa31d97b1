// Tariffing of office lines (odptarif.cpp): the tariff part of a priced
// telegram read or implied by its header and checked against the header,
// the consistency rules and the line's rights; the words counted (the
// office's written count unless the centre counts) and the cost; the
// receipt telegram back to the office; the line's day statistics of priced
// telegrams. The readers of the tariff line of a telephone-taking office
// (its telephone number, extra number, time and marks) and its rules.
//
// Every function works on the running line (P_LINE) and its buffer areas.
#pragma once

#include <cstdint>

struct DESLN;
struct t_getop;
struct t_loc_pt;
struct t_pascom;
struct t_tarif;

// Builds and checks the mark set of the telegram in op; its tariff part is
// the dl bytes of receive area 1 from off. 0 accepted, 2 the marks are
// unknown, malformed or do not go together, 8 they contradict the header
// or are not allowed on the line.
int check_tarif_cod_ODP(t_getop* op, int off, int dl);
// Counts and prices the telegram whose text lies in area BUF_L; 1.
int tarif_opODP(t_getop* op, int BUF_L);
// Finds the counted text of area BUF_L and counts its words (the office's
// written count when the line takes it).
int beg_tarif_opODP(t_getop* op, int BUF_L);
// Sends the receipt telegram of a stored priced telegram, or SI 60 for a
// cash desk that gives none; 0 when no memory was given or the store
// refused it (the caller sends SI 60 then).
int form_kwit_ODP(t_getop* op);
// Counts a priced telegram (ln) in the day record of line LN.
void trf_stat_ln_ODP(DESLN* LN, const t_getop* ln);
// A scheme telegram with a payer's number (ДП) and without a payer class
// (ХЗ, БЖ) is paid by the payer's account: the office is shown no amounts.
// A telegram with its payer class keeps its costs, for its receipt too.
void clear_scheme_costs(t_tarif& t);
// ncopy: the copies of the card's scheme (nothing without a scheme).
void formNCpySchem(t_tarif* trf);
// The report of a scheme telegram handed in with a payer's data
// (templates.cpp); the store's result.
int formRIschem(t_tarif* trf, const t_pascom* p);

// The steps of check_tarif_cod_ODP.
void set_cod_ODP_by_predz(const t_getop* op, t_tarif* trf);
int valid_cod_ODP_by_predz(const t_getop* op, const uint16_t* cod);
int correct_cod_ODP(const uint16_t* cod);
int status_cod_ODP(const uint16_t* cod);
int analiz_cod_ODP(t_tarif* trf, int off, int dl, int BUF_L);
// The word count an office writes: 1 the centre counts (a line without a
// direction, or one with sign_edit, for every category but crypts).
int is_auto_count_word_opODP(int ctg);
int find_count_word_opODP(t_tarif* trf, int BUF_L, int ctg);

// The tariff line of a telephone-taking office: each reader takes from
// index *off of receive area 1 at most *dl bytes, advancing both; a field
// of at most max digits ends with a zero byte.
void read_dig_word(int* off, int* dl, char* field, int max);
void getTLF(int* off, int* dl, char* field, int max);
void getDOP(int* off, int* dl, char* field, int max);
void getTIM(int* off, int* dl, char* field, int max);
// The rest of the line (dl bytes at off) rewritten without its "ТР" and
// the two characters after it (into ntrf, 3 bytes), with the printed text
// of the mark those name appended, into trf (at most max characters); the
// rewritten line and "=" CR LF replace the rest of area 1. The new length,
// or dl when nothing was rewritten.
int getTRF(int off, int dl, char* trf, int max, char* ntrf);
// The codes of the present marks, in table order, appended to text.
void ptGetCodTrf(const uint16_t* cod, char* text);
int correct_cod_ptODP(const uint16_t* cod);

// The telephone-taking office's twins, on its record. The tariff line:
// the telephone number, "+" and an extra number, the time, the marks
// (rewritten, with the text of a "ТР" mark); 0, 2 or 8 as
// check_tarif_cod_ODP. Pricing includes the telephone-reception fee; the
// receipt's SI 60 gives the office's acceptance number; the day record
// also counts the telegram in the line's shift record.
int check_tarif_cod_ptODP(t_loc_pt* lp, int off, int dl);
int tarif_ptODP(t_loc_pt* lp, int BUF_L);
int beg_tarif_ptODP(t_loc_pt* lp, int BUF_L);
int form_kwit_ptODP(t_loc_pt* lp);
void trf_stat_ln_ptODP(DESLN* LN, const t_loc_pt* lp);
void set_cod_ptODP_by_predz(t_loc_pt* lp, t_tarif* trf);
// The header's priority and category against the marks (8 on a
// difference); a notice asked for in the header adds its mark.
int valid_cod_ptODP_by_predz(const t_getop* op, uint16_t* cod);
int status_cod_ptODP(const uint16_t* cod);
int analiz_cod_ptODP(t_tarif* trf, int off, int dl, int BUF_L);
int is_auto_count_word_ptODP(int ctg);
int find_count_word_ptODP(t_tarif* trf, int BUF_L, int ctg);
