// The country and index table: up to 15 countries by number and name, the
// three-digit destination indexes with their country and city, and the
// local country (the country of the centre's own index) with the texts of
// its line. count_st loads the file at start-up (before the tariff codes),
// every fault fatal with its numbered message (99 not opened, 100 format or
// premature end, 101-103 no memory, 91 the file ends inside the indexes);
// save_index writes it back when the configuration is saved. Any process
// reads the table; only the console's index window changes it.
#pragma once

#include <cstdint>

struct t_index {
  int16_t cod;    // country 1..15
  int16_t index;  // three-digit index
  char city[21];
};

extern int16_t Q_COUNTRY;
extern char** COUNTRY_S;  // the name of country n is entry n-1
extern int16_t Q_INDEX;
extern t_index* S_INDEX;  // null when there is no index
extern int16_t C_COUNTRY_LOC;  // the local country, 1 when the own index is unknown
extern char T_COUNTRY_LOC[16], T_COUNTRY_DOC[15], T_COUNTRY_MON[10], T_COUNTRY_AO[3];

int count_st();    // returns only after a good load
int save_index();  // 1, or 0 when the file could not be written
// The country of the first row with this index, 0 when none.
int ind_give_country(int index);
// The name of country n, null outside 1..Q_COUNTRY.
const char* cn_give_country_t(int n);
// Characters before the first CR, LF or zero byte.
int lenght_c(const char* text);
