// Priority and category of a telegram: the codes that travel through the
// whole centre (priority 0..4 written with "РАСПБ", 0 the rocket; category
// 0..8 written with "ВКМП-СИ*&", 4 the ordinary one, 5 service), their
// conversions both ways, the rule that derives both from a set of marks,
// and the transmission fields a line writes into a passport once the
// telegram has been sent.
//
// Nothing here fails: letters outside the alphabets read as priority 3 and
// category 4, codes out of range give the last priority letter and the
// letter of category 4.
#pragma once

#include <cstdint>

struct t_pascom;

int priority(int c);
int c_prt(int c);
char str_prior(int prt);
int category(int c);
int c_ctg(int c);
char str_categ(int ctg);
// Appends the priority letter, then the category letter (a blank for 4).
void char_cat_prt(char* adr, int cat, int prt);
// Category and priority of a set of marks (sixteen words, bit n for mark n
// of the tariff codes table).
void state_pr_cat(int* t_ctg, uint16_t* t_prt, const uint16_t* cod);
// The transmission fields of a passport for the running line.
void form_tr_pas(t_pascom* pass);
