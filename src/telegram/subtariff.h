// Subscriber and trunk tariffing, and what the office lines' tariffing
// shares with it (subtariff.cpp): the readers of a mark text (separators,
// words, the marks into a tariff card), the marks a header or preamble
// implies, the consistency rules of a mark set in their three forms
// (subscriber, duplex office, telephone-taking office), the word count an
// office or a trunk wrote into a telegram's header or service line, and the
// cost of a subscriber telegram at its delivery (end_tarif_at, declared in
// telegram/telegram.h).
//
// Nothing here reports: a count that cannot be found is 0, a mark check
// answers with its code (0 accepted, 2 unknown, malformed or inconsistent,
// 8 against the header), and a delivered telegram whose sender is not
// listed stays unpriced.
#pragma once

#include <cstdint>

#include "config/subscribers.h"
#include "kernel/kernel.h"
#include "tables/types.h"
#include "telegram/tariff.h"

struct t_pascom;

// Reception state of a telegram typed by a subscriber of the exchange
// (the exchange's reception, exchange/subtel.h).
enum t_alstate : int16_t { at_NO = 0, at_ZCZC = 1, at_HHHH = 2, at_COMM = 3 };

// The telegram being received from a subscriber.
struct t_getat {
  int16_t kfind;       // characters in find
  char find[7];        // the last characters, for the start and end signals
  t_alstate lstate;
  char BF_READ[80];    // the pre-header line
  int16_t prt, ctg;
  uint16_t index, route;
  t_net net;
  int16_t ko;          // hand-over: 0 stored, 6 no memory, 7 refused
  int32_t un;          // unique number of the stored telegram
  logical yw;          // a delivery notice is asked for
  logical pr_err;      // distorted characters were accepted
  int16_t off_cod, off_txt;  // buffer positions of the marks line and of the text
  logical isExpTrf;    // the subscriber's telegrams carry tariff marks
  t_abon_type type_abon;
  t_tarif trf;
};

// The marks a subscriber typed after the pre-header: the dl_cod bytes at
// off of area 0 of the running line, with the pre-header's own marks,
// into at->trf (at->yw set by a notice mark): 0 accepted, 2 a mark not in
// the table, a malformed text or marks that do not go together, 8 marks
// against the pre-header.
int check_tarif_cod_ABA(t_getat* at, int off, int dl_cod);
// Counts and prices a subscriber's telegram in area 0 into at->trf (a
// subscriber free of charge pays nothing).
void ExpTarifABA(t_getat* at);
// The count of ExpTarifABA over area nb.
void beg_tarif_expAT(t_getat* at, int nb);
// The office-style count written in the header of the whole telegram in
// area nb (up to its write position) into both counts; 0 when none.
int find_count_word_expAT(t_tarif* trf, int nb);


// The word count of the service line of a trunk telegram in memory (text
// t, zero-terminated), 0 when not found.
int find_count_word_MAG(const char* t);

// The words as written of a trunk telegram of dl bytes in memory at t
// (a crypt's: its service line's count), for the search of telegrams.
int get_count_word_MAG(const char* t, int dl, const t_pascom* psp);
// Counts the words of a subscriber telegram of dl bytes in area nb of the
// running line (its copy in memory at t finds where the text starts): a
// crypt takes its service line's count; categories other than 0, 3 and 4
// are not counted.
void beg_tarif_at(const t_pascom* pass, t_tarif* trf, int dl, const char* t, int nb);

// The word count an office wrote on the second line of its telegram: the
// dl bytes of buffer area nb of the running line from index off. The word
// after the first on that line whose first byte is a digit (and whose
// second is one, or which ends there) is the telegram number; the next
// all-digit word is the count, at most 4 digits. 0 when not found, or
// when above 2560. Every skip gives up after 300 bytes.
int get_count_word_abODP(int nb, int off, int dl);
// The same with the telephone-taking office's additions for category
// code 2 (a digit in the first word is the telegram number; a count may
// end with "/").
int get_count_word_pt(int nb, int off, int dl, int ctg);
// That count for a whole telegram (index 0 up to text + dl_text) into both
// counts of trf; 0 when the length is out of 1..5119 or no count is found.
int find_count_word_abODP(t_tarif* trf, int nb);
// 1 when the centre counts a telegram of the running office line itself,
// 0 when the office's written count is taken.
int is_auto_count_word_ab_odp(const t_pascom* pass);
// Counts the words of a subscriber office's telegram of dl bytes in area
// nb (the office's count, or the text's less one).
int beg_tarif_at_ODP(t_pascom* pass, t_tarif* trf, uint16_t dl, int nb);

// A text's count less the one word its end signal made (never below 0).
void count_less_one(t_tarif* trf);

// The readers of a mark text. skip_razd: the blanks, line ends and
// register shifts at index off of area nb (at most dl bytes), counted.
int skip_razd(int nb, int off, int dl);
// In memory: the blanks and line ends at s (at most dl), counted; the
// next word (at most 15 bytes, ended by a blank, a line end, "=" or dl)
// into w (16 bytes), its length.
int roll_blank_trf(const char* s, int dl);
int read_word_trf(const char* s, int dl, char* w);
// Reads the marks of the dl bytes at off of area nb into trf (at most 78
// bytes, up to "=" or a zero byte, register shifts dropped); an empty
// text is the ordinary mark. strict (a subscriber's text): anything left
// after the last word, or a step that reads nothing, is malformed.
// Sets kassa, doxod and money from the marks; 0, or 2.
int analiz_cod_trf(t_tarif* trf, int off, int dl, int nb, bool strict);

// The marks a header's category code c and priority code p imply (the
// office's table holds the international row, the subscriber's not), and
// the notice mark when yw.
void set_cod_by_predz(uint16_t* cod, int c, int p, int yw, bool office);
// Priority and category of the present marks other than ДП, starting
// from the header's (category 6 takes priority 4 when cat6).
void predz_of_marks(const uint16_t* cod, int* prt, int* ctg, bool cat6);

// The consistency rules of a mark set; 1 the set goes together, 0 not.
enum t_trf_rules { rules_ABA, rules_ODP, rules_PT };
int correct_cod_rules(const uint16_t* cod, t_trf_rules kind);

// The subscriber's marks (the exchange line's check of a preamble).
void set_cod_ABA_by_predz(uint16_t* cod, int ctg, int prt, int yw);
// The given marks against the preamble's category and priority: 2 no mark,
// 8 a mark of another category or of a more urgent priority, else 0 (and
// *yw set when a notice mark is present).
int valid_cod_ABA_by_predz(const uint16_t* cod, int ctg, int prt, int* yw);
int correct_cod_ABA(const uint16_t* cod);

// Prices a delivered subscriber telegram whose sender has payer type
// `payer` (end_tarif_at with the type already looked up).
void end_tarif_at_payer(t_pascom* pass, t_abon_type payer);
