// Passport forming and priority and category codes (see passport.h).
#include "telegram/passport.h"

#include <cstring>

#include "config/services.h"
#include "kernel/kernel.h"
#include "store/passport.h"
#include "tables/desln.h"
#include "tables/strings.h"
#include "telegram/counters.h"
#include "telegram/lineerr.h"
#include "telegram/tariff.h"

namespace {

// Converts priority and category letters to codes and back, a code being the letter's position in
// s_prt or s_ctg. The conversions to codes rest on pos, and state_pr_cat uses them to reduce a set
// of marks to one pair. form_tr_pas is separate: it stamps the sending line's counters, time and
// cash desk text into a passport, taking the counters as they stand.
constexpr int N_PRT = 5, N_CTG = 9;

int pos(const char* letters, int c) {
  // Zero is kept out because strchr would find the end of the string and yield a position past the
  // last letter.
  const char* p = c > 0 && c < 256 ? std::strchr(letters, char(c)) : nullptr;
  return p ? int(p - letters) : -1;
}

}  // namespace

int priority(int c) {
  int k = pos(s_prt, c);
  return k < 0 ? 3 : k;
}

int c_prt(int c) { return pos(s_prt, c) >= 0 ? 1 : 0; }

char str_prior(int prt) { return s_prt[prt >= 0 && prt < N_PRT ? prt : N_PRT - 1]; }

int category(int c) {
  int k = pos(s_ctg, c);
  return k < 0 ? 4 : k;
}

int c_ctg(int c) { return pos(s_ctg, c) >= 0 ? 1 : 0; }

char str_categ(int ctg) { return s_ctg[ctg >= 0 && ctg < N_CTG ? ctg : 4]; }

void char_cat_prt(char* adr, int cat, int prt) {
  if (!adr) return;
  const size_t n = std::strlen(adr);
  // The letter replaces the old end zero, so adr needs room for two more characters and a new end.
  adr[n] = str_prior(prt);
  adr[n + 1] = cat == 4 ? ' ' : str_categ(cat);
  adr[n + 2] = 0;
}

void state_pr_cat(int* t_ctg, uint16_t* t_prt, const uint16_t* cod) {
  int prt = 4, ctg = 4;
  for (int k = 0; cod && TABCOD && k < KOL_COD && k < 256; ++k) {
    // Mark 37, for example, is bit 5 of word 2.
    if (!((cod[k / 16] >> (k % 16)) & 1)) continue;
    const int p = priority(uint8_t(TABCOD[k].prior));
    // The lowest code wins: marks of priority 3 and 1 give 1. An unknown letter reads as 3 and so
    // still outranks the starting 4.
    if (p < prt) prt = p;
    // The first mark in table order whose letter is not "-" fixes the category.
    if (ctg == 4) ctg = category(uint8_t(TABCOD[k].categ));
  }
  // Category 6 overrides the priority gathered from the marks, so this has to follow the loop.
  if (ctg == 6) prt = 4;
  if (t_ctg) *t_ctg = ctg;
  if (t_prt) *t_prt = uint16_t(prt);
}

void form_tr_pas(t_pascom* pass) {
  if (!pass || !TABLIN || P_LINE >= QLINES_TOTAL) return;
  const DESLN& d = TABLIN[P_LINE];
  pass->ln_tr = d.num_line;
  pass->ncoms_tr = get_num_transmit(P_LINE);
  pass->ncom_tr = get_cnt_transmit(P_LINE);
  pass->tr_time = zuv_now();
  char k[16] = {};
  form_kass_number(&d, k);
  std::memcpy(pass->kas_num1, k, sizeof pass->kas_num1 - 1);
  pass->kas_num1[sizeof pass->kas_num1 - 1] = 0;
}
