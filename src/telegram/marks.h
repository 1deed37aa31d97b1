// Service mark analysis of a typed telegram (marks.cpp): the marks section
// read into the tariff card (the mark set and the values given with marks),
// the consistency rules of a mark set and the permissions of the position.
//
// Results: analiz_cod 0, or 2 for an invalid word ("ПОВТОРИТЕ КОД ");
// correct_cod 0, 8 (a mark not allowed on telephone acceptance) or 2 (an
// inconsistent set); status_cod 0, 8 (not allowed on this position), 9
// (confirm the rocket), 11 (no such scheme) or 20 (not in crypt mode).
#pragma once

#include <cstdint>

struct t_tarif;

int analiz_cod(t_tarif* trf, int cod, int dl_cod, int BUF_L);
// The mark of one word (its value stored into trf), -1 when invalid.
int find_kod(const char* wrd, int dl_wrd, t_tarif* trf, bool* send_up);
int tab_find_cod(const char* wrd);
int find_dop_kod(const char* wrd, int dl_wrd);
int find_v_kod(const char* s, int dl_s, int num, t_tarif* trf);
int test_send_up(const char* buf);
int correct_cod();
int correct_cod_PK(const uint16_t* cod);
int status_cod();
int f_kassa(int lin, const uint16_t* cod);
int f_doxod(const uint16_t* cod);
int f_money(const uint16_t* cod);
