// Service mark analysis (see marks.h). The marks section of an input in a
// line buffer is read word by word: the first two bytes of a word name the
// mark by its code, the rest is its value, checked against the mark's form.
// A word that names no mark may be a kassa-number word (an acceptance
// point's number carried instead of the line's own). Nothing here changes
// anything but the tariff card; each refusal is a result code.
#include "telegram/marks.h"

#include <cstring>

#include "kernel/kernel.h"
#include "lines/buffer.h"
#include "platform/cp866.h"
#include "store/schemes.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/types.h"
#include "telegram/amount.h"
#include "telegram/country.h"
#include "telegram/input.h"
#include "telegram/locln.h"
#include "telegram/tariff.h"

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// True for n = 0, which is why scheme_number and amount test the length before they call it.
bool all_digits(const char* s, int n) {
  for (int k = 0; k < n; ++k)
    if (!digit(s[k])) return false;
  return true;
}

// Does no checking of its own: callers run all_digits first and limit the length, at most six
// digits in this file, so the value fits an int32_t.
long number(const char* s, int n) {
  long v = 0;
  for (int k = 0; k < n; ++k) v = v * 10 + (s[k] - '0');
  return v;
}

// Exactly three digits, not all zero.
bool scheme_number(const char* s, int n) { return n == 3 && all_digits(s, 3) && number(s, 3) != 0; }

// One to `max` digits, value not 0.
bool amount(const char* s, int n, int max) { return n >= 1 && n <= max && all_digits(s, n) && number(s, n) != 0; }

bool any(const uint16_t* cod, std::initializer_list<int16_t> marks) {
  for (int16_t m : marks)
    if (mark_in(cod, m)) return true;
  return false;
}

// Gives -1 when the line table is absent or the line lies outside it, so callers can compare types
// without checking the index first.
int line_type(int lin) { return TABLIN && lin >= 0 && lin < QLINES_TOTAL ? int(TABLIN[lin].type_line) : -1; }

}  // namespace

// Compares the first two bytes only, since the rest of the word is the mark's value. Entries with
// an empty code are passed over. The result is the entry's number field, which the functions below
// use as an index into TABCOD, so number and place must agree.
int tab_find_cod(const char* wrd) {
  if (!wrd || !wrd[0]) return -1;
  for (int k = 0; TABCOD && k < KOL_COD; ++k) {
    const char* c = TABCOD[k].cod;
    if (c[0] && c[0] == wrd[0] && c[1] == wrd[1] && (c[1] || !wrd[1])) return TABCOD[k].number;
  }
  return -1;
}

// Asked only after the table lookup has failed. A 13-byte word is tried on every line, a 12-byte
// one only on tln_RT and tln_PT lines.
int find_dop_kod(const char* wrd, int dl_wrd) {
  const int type = line_type(ACT_PROC.line);
  const bool rt = type == tln_RT || type == tln_PT;
  if (dl_wrd == 13 && mix_word(wrd, 13, 6, '/')) return NUM_KASSA;
  if (dl_wrd == 12 && rt && mix_word(wrd, 12, 6, '/')) return NUM_KASSA;
  return -1;
}

// Returns 1 when the value fits the mark and 0 when it does not; s is what follows the two code
// letters. A refused value leaves the card as it was.
int find_v_kod(const char* s, int dl_s, int num, t_tarif* trf) {
  if (num < 0) return 0;
  // These two marks cannot stand without a scheme number: "007" stores 7, while "07", "000" and an
  // empty value are refused.
  if (num == NUM_SX || num == NUM_PX) {
    if (!scheme_number(s, dl_s)) return 0;
    trf->schem = int16_t(number(s, 3));
    return 1;
  }
  // Here the scheme number is optional. The bare mark is accepted and leaves schem untouched.
  if (num == NUM_RR || num == NUM_WP || num == NUM_RF || num == NUM_PK || num == NUM_SK ||
      num == NUM_PF || num == NUM_SF) {
    if (dl_s == 0) return 1;
    if (!scheme_number(s, dl_s)) return 0;
    trf->schem = int16_t(number(s, 3));
    return 1;
  }
  // Exactly two digits, so 01 to 99; "5" and "00" are refused.
  if (num == NUM_BL) {
    if (dl_s != 2 || !all_digits(s, 2) || number(s, 2) == 0) return 0;
    trf->blok = int16_t(number(s, 2));
    return 1;
  }
  if (num == NUM_OP || num == NUM_OT) {
    if (!amount(s, dl_s, 5)) return 0;
    if (num == NUM_OP) {
      trf->OP = int32_t(number(s, dl_s));
    } else {
      trf->OT = int32_t(number(s, dl_s));
      trf->OT_word = int16_t(get_word_OT(trf->OT));
    }
    return 1;
  }
  // Each occurrence adds one, because the mark set can hold the mark only once and would lose the
  // repetition.
  if (num == NUM_KO) {
    ++trf->qcopy;
    return 1;
  }
  // The third character must be '/' and the others digits, as in "12/05". The limit of five keeps
  // the copy with its terminating zero within six bytes.
  if (num == NUM_WR) {
    if (dl_s < 1 || dl_s > 5) return 0;
    for (int k = 0; k < dl_s; ++k)
      if (k == 2 ? s[k] != '/' : !digit(s[k])) return 0;
    std::memcpy(trf->WR, s, size_t(dl_s));
    trf->WR[dl_s] = 0;
    return 1;
  }
  if (num == NUM_ABA) {
    if (!amount(s, dl_s, 6)) return 0;
    trf->dpod = int32_t(number(s, dl_s));
    return 1;
  }
  // Any other mark carries no value, so a word with something after its two letters is refused.
  return dl_s == 0;
}

// The whole word must match: one of these codes with anything after it gives 0.
int test_send_up(const char* buf) {
  for (const char* c : {"ЗП"_866, "ЗР"_866, "ЗТ"_866, "ЗВ"_866, "ЗЕ"_866})
    if (std::strcmp(buf, c) == 0) return 1;
  return 0;
}

// Tries the mark table first and the kassa-number form second. send_up is set before the word is
// known to be valid, so it counts only when the result is not -1.
int find_kod(const char* wrd, int dl_wrd, t_tarif* trf, bool* send_up) {
  if (send_up) *send_up = test_send_up(wrd);
  int n = tab_find_cod(wrd);
  if (n >= 0) return find_v_kod(wrd + 2, dl_wrd - 2, n, trf) ? n : -1;
  n = find_dop_kod(wrd, dl_wrd);
  if (n < 0) return -1;
  // The kassa-number word is its own value.
  std::memcpy(trf->NUM, wrd, size_t(dl_wrd));
  trf->NUM[dl_wrd] = 0;
  return n;
}

// On result 2 the card is only partly filled: marks and values of the words before the bad one
// stay, and kassa, doxod and money are not recomputed. Only the mark set and send_up are cleared
// at the start; values such as schem or qcopy are not.
int analiz_cod(t_tarif* trf, int cod, int dl_cod, int BUF_L) {
  std::memset(trf->mas_cod, 0, sizeof trf->mas_cod);
  trf->send_up = 0;
  // An empty section still gets a mark, so the set is not left empty.
  if (dl_cod <= 0) {
    mark_set(trf->mas_cod, NUM_PR_TLG);
  } else if (buf_kyr(P_LINE, BUF_L, cod)) {
    int rest = dl_cod;
    char w[16];
    // rest counts the bytes of the section still unread, words and blanks alike. For two bare
    // marks with one blank between them it goes 5, 3, 2, 0.
    while (rest > 0) {
      const int n = read_word(P_LINE, rest, w, BUF_L);
      if (n > 0) {
        bool up = false;
        const int k = find_kod(w, n, trf, &up);
        if (k < 0) return 2;
        mark_set(trf->mas_cod, k);
        if (up) trf->send_up = 1;
        rest -= n;
      }
      int16_t off = 0;
      if (rest <= 0 || roll_blank(P_LINE, rest, &off, BUF_L) != 6) break;
      rest -= off;
      // Neither a word nor a blank was consumed, so rest would not shrink and the loop would never
      // end.
      if (n == 0 && off == 0) break;
    }
  }
  // These three are derived from the complete mark set, so they come after the last word.
  trf->kassa = int16_t(f_kassa(P_LINE, trf->mas_cod));
  trf->doxod = int16_t(f_doxod(trf->mas_cod));
  trf->money = int16_t(f_money(trf->mas_cod));
  return 0;
}

// The kassa-number word outranks everything and gives 0. Next comes the first mark in table order
// whose kassa is above 1, and only then the default of the line type: 0 for tln_RT and tln_PT, 2
// for the rest.
int f_kassa(int lin, const uint16_t* cod) {
  if (mark_in(cod, NUM_KASSA)) return 0;
  for (int k = 0; TABCOD && k < KOL_COD; ++k)
    if (mark_in(cod, k) && TABCOD[k].kassa > 1) return TABCOD[k].kassa;
  const int type = line_type(lin);
  return type == tln_RT || type == tln_PT ? 0 : 2;
}

int f_doxod(const uint16_t* cod) {
  for (int k = 0; TABCOD && k < KOL_COD; ++k)
    if (mark_in(cod, k) && TABCOD[k].doxod) return 1;
  return 0;
}

int f_money(const uint16_t* cod) {
  for (int k = 0; TABCOD && k < KOL_COD; ++k)
    if (mark_in(cod, k) && TABCOD[k].money) return 1;
  return 0;
}

// Returns 1 for a consistent set and 0 at the first broken rule. The rules only refuse, so their
// order does not affect the result. Marks are counted by place, from 0 to KOL_COD - 1.
int correct_cod_PK(const uint16_t* cod) {
  int sum = 0, sum_m = 0, sum_ins = 0, kassas = 0;
  for (int k = 0; TABCOD && k < KOL_COD; ++k) {
    if (!mark_in(cod, k)) continue;
    ++sum;
    if (TABCOD[k].money) ++sum_m;
    if (TABCOD[k].cost) ++sum_ins;
    if (TABCOD[k].kassa > 1) ++kassas;
  }
  const int groups = cnt_cod_tarif(cod);
  int inter = 0;
  for (int16_t m : {NUM_ME, NUM_MZ, NUM_MF, NUM_MW, NUM_MM, NUM_MO}) inter += mark_in(cod, m);
  const bool kx = mark_in(cod, NUM_KX), kb = mark_in(cod, NUM_KB), ko = mark_in(cod, NUM_KO);
  const bool pm = mark_in(cod, NUM_PM) || mark_in(cod, NUM_CM);
  if (kassas >= 2 || (kassas == 1 && mark_in(cod, NUM_SR))) return 0;
  if (mark_in(cod, NUM_KASSA) && sum > 1) return 0;
  if (mark_in(cod, NUM_YW) && mark_in(cod, NUM_YS)) return 0;
  if (mark_in(cod, NUM_SR) && mark_in(cod, NUM_PZ)) return 0;
  if (any(cod, {NUM_AP, NUM_AS}) && mark_in(cod, NUM_OP)) return 0;
  if (kx && kb) return 0;
  // Each of these marks stands alone or with NUM_KO: the pair has sum 2 and passes, while a pair
  // with another mark is refused.
  if (any(cod, {NUM_ZP, NUM_ZR, NUM_ZE, NUM_ZV, NUM_ZT}) && (ko ? sum > 2 : sum > 1)) return 0;
  if (sum_m > 1 || (sum_m == 1 && sum > 3)) return 0;
  // A money mark in a pair needs NUM_KX, NUM_KB or a tariff group as its partner.
  if (sum_m == 1 && sum == 2 && !(kx || kb || groups > 0)) return 0;
  if (sum_m == 1 && sum == 3 && !(groups > 0 || (kx && kb))) return 0;
  if (mark_in(cod, NUM_BL) && (ko || mark_in(cod, NUM_OT) || mark_in(cod, NUM_OP) || sum_ins > 0))
    return 0;
  if (groups > 1) return 0;
  if (inter > 1 || (inter == 1 && groups >= 1 && !pm)) return 0;
  // NUM_PM or NUM_CM needs one of the six marks counted in inter. A third mark requires NUM_KX,
  // NUM_KB or NUM_KO in the set, a set of four requires NUM_KO with one of the other two, and five
  // are too many.
  if (pm && (inter == 0 || (sum == 3 && !(kx || kb || ko)) || (sum == 4 && !(ko && (kx || kb))) ||
             sum > 4))
    return 0;
  if (C_COUNTRY_LOC == 15 && mark_in(cod, NUM_RS) && groups != 1) return 0;
  return 1;
}

// On a tln_RT line the telephone check comes first, so a set that is both forbidden there and
// inconsistent gives 8, not 2.
int correct_cod() {
  const int lin = ACT_PROC.line;
  t_locln* l = locln(lin);
  if (!l) return 2;
  if (line_type(lin) == tln_RT)
    for (int k = 0; TABCOD && k < KOL_COD; ++k)
      if (mark_in(l->trf, k) && !TABCOD[k].tel) return 8;
  return correct_cod_PK(l->trf.mas_cod) ? 0 : 2;
}

// The first failing test decides the code, so the position's permissions (8) are mostly reported
// ahead of the conditions that the operator can put right (9, 20, 11).
int status_cod() {
  const int lin = ACT_PROC.line;
  t_locln* l = locln(lin);
  if (!l) return 8;
  const DESLN& d = TABLIN[lin];
  const uint16_t* cod = l->trf.mas_cod;
  if (any(cod, {NUM_PK, NUM_SK, NUM_PF, NUM_SF}) && !d.t_cript) return 8;
  if (mark_in(cod, NUM_RR) && !d.t_rocket) return 8;
  // schem is tested as well as the marks, because NUM_RR and others may also bring a scheme
  // number.
  if ((any(cod, {NUM_PX, NUM_SX}) || l->trf.schem) && !d.t_schem) return 8;
  if (any(cod, {NUM_WP, NUM_RF}) && !d.t_higher) return 8;
  if (any(cod, {NUM_PM, NUM_CM}) && !d.t_inter) return 8;
  if (any(cod, {NUM_IP, NUM_IS}) && !(d.snp && d.snp->t_servis) && !(d.snp && d.snp == STB_MT))
    return 8;
  if (d.state_line == S_BP1 && !mark_in(cod, NUM_ZZ)) return 9;
  if (any(cod, {NUM_PK, NUM_SK}) && !l->kript) return 20;
  if (l->trf.schem > 0) {
    if (!d.t_schem) return 8;
    // The position may use schemes, but this number has to exist too.
    if (!find_sxem(l->trf.schem)) return 11;
  }
  return 0;
}
