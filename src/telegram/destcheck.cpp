// Destination number and sender data analysis (see destcheck.h). The
// sections lie in receive buffer 0 of the running line (P_LINE) where the
// format parser found them; only the section lengths, tel_number,
// data_give and the series flag of the line's record change here.
#include "telegram/destcheck.h"

#include <cstring>

#include "kernel/kernel.h"
#include "lines/buffer.h"
#include "store/route.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/types.h"
#include "telegram/format.h"
#include "telegram/forming.h"
#include "telegram/input.h"
#include "telegram/locln.h"
#include "telegram/oppass.h"
#include "telegram/tariff.h"

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// The range check comes before the table access, so an out-of-range P_LINE counts as not telephone
// acceptance.
bool telephone_line() { return TABLIN && P_LINE < QLINES_TOTAL && TABLIN[P_LINE].type_line == tln_RT; }

// The word at the read index of area 0 within dl bytes; *rest gets what is
// left of the dl bytes after it and the blanks that follow it (0: nothing
// but blanks).
int word(int dl, char* w, int* rest) {
  const int n = read_word(P_LINE, dl, w, 0);
  *rest = dl - n;
  int16_t off = 0;
  // Any roll_blank result but 6 means no further word. With the 14 bytes "123456  654321" the
  // first word takes 6, leaving 8, and the two blanks skipped leave 6.
  if (*rest <= 0 || roll_blank(P_LINE, *rest, &off, 0) != 6) *rest = 0;
  else *rest -= off;
  return n;
}

// The first word of the sender data.
int sender_word(char* w) {
  const t_locln* l = locln(P_LINE);
  // On 0 nothing has been read into w, so callers test the length before they look at the word.
  if (!l || l->dl_dan <= 0 || !buf_kyr(P_LINE, 0, l->dan)) return 0;
  int rest = 0;
  return word(l->dl_dan, w, &rest);
}

int32_t number_of(const char* s) {
  int32_t v = 0;
  // Stops at the first byte that is not a digit, so "12-456" gives 12; six digits at most keep the
  // value within 999999.
  for (int k = 0; k < 6 && digit(s[k]); ++k) v = v * 10 + (s[k] - '0');
  return v;
}

bool any(const t_tarif& trf, std::initializer_list<int16_t> marks) {
  for (int16_t m : marks)
    if (mark_in(trf, m)) return true;
  return false;
}

}  // namespace

int is_advance(int kassa) { return kassa == 3 ? 1 : 0; }

int number_nabor(const char* s, int dlina) {
  // An empty number has a valid form; whether one is required is decided in analiz_nabor.
  if (dlina == 0) return 1;
  if (!s || (dlina != 6 && dlina != 7)) return 0;
  for (int k = 0; k < 6; ++k)
    if (!digit(s[k])) return 0;
  // A seventh byte may only be "-": "123456-" passes, "1234567" does not.
  return dlina == 6 || s[6] == '-';
}

int number_tel() {
  char w[16];
  const int n = sender_word(w);
  return n > 0 && dig_ch_word(w, n, '-') ? 1 : 0;
}

int number_avans() {
  char w[16];
  const int n = sender_word(w);
  return n > 0 && dig_word(w, n) ? 1 : 0;
}

int32_t nabor_index() {
  const t_locln* l = locln(P_LINE);
  if (!l || l->dl_nab <= 0) return 0;
  // The zeroed array is longer than the six bytes copied, so number_of finds an end after a short
  // section too.
  char s[8] = {};
  copy_text(P_LINE, l->nab, l->dl_nab < 6 ? l->dl_nab : 6, s, 0, 0);
  return number_of(s);
}

int number_serv_ndr(const STB_ROUTE* stb) {
  const t_locln* l = locln(P_LINE);
  return l && l->dl_nab > 0 && test_ndr_index(stb, nabor_index()) ? 1 : 0;
}

int tel_number_nabor(int* dl) {
  t_locln* l = locln(P_LINE);
  if (!l || !buf_kyr(P_LINE, 0, l->nab)) return 0;
  char w[16];
  int rest = 0;
  const int n = word(l->dl_nab, w, &rest);
  if (dl) *dl = n;
  if (!number_nabor(w, n)) return 0;
  if (rest == 0) return 1;
  char second[16];
  int after = 0;
  const int m = word(rest, second, &after);
  // The second number has to be the last thing in the section; a third word refuses the whole
  // section.
  if (!number_nabor(second, m) || after != 0) return 0;
  l->tel_number = number_of(second);
  return 1;
}

int analiz_series() {
  const t_locln* l = locln(P_LINE);
  if (!l) return 3;
  const int kassa = l->trf.kassa;
  if (l->dl_dan <= 0) {
    // While a series is open (sign_ss) its earlier sender data serve, so an empty section passes;
    // otherwise it must be typed.
    if (telephone_line()) return l->sign_ss ? 0 : 3;
    if (is_advance(kassa) && !l->sign_ss) return 3;
    // Kinds above 4 may not follow an open series unless the telegram carries NUM_ZZ.
    if (l->sign_ss && kassa > 4 && !mark_in(l->trf, NUM_ZZ)) return 10;
    return 0;
  }
  if (telephone_line()) return number_tel() ? 0 : 3;
  if (is_advance(kassa)) return number_avans() ? 0 : 3;
  // Typed sender data are accepted unchecked for kind 4 and refused for the kinds not handled
  // above.
  return kassa == 4 ? 0 : 18;
}

int analiz_nabor() {
  t_locln* l = locln(P_LINE);
  if (!l) return 4;
  const t_tarif& trf = l->trf;
  if (l->dl_nab > 0) {
    int dl = 0;
    bool ok = false;
    if (telephone_line()) {
      ok = tel_number_nabor(&dl);
    } else if (buf_kyr(P_LINE, 0, l->nab)) {
      char w[16];
      int rest = 0;
      dl = word(l->dl_nab, w, &rest);
      ok = number_nabor(w, dl) && rest == 0;
    }
    // The section shrinks to its first word: on telephone acceptance "123456 654321" goes from 13
    // bytes to 6, the second number being kept in tel_number.
    if (ok) l->dl_nab = int16_t(dl);
    else if (trf.schem) return 12;
    else l->dl_nab = 0;
  }
  const bool number = l->dl_nab > 0;
  if (number && (trf.schem || any(trf, {NUM_RR, NUM_PK, NUM_SK, NUM_PF, NUM_SF, NUM_WP, NUM_RF}))) {
    const int32_t ind = nabor_index();
    if (!test_index(ind, int16_t(type_net()))) return 12;
    // The first three digits of the index are its ROUTE_LOC part: 123456 / 1000 is 123. With schem
    // set, a number of the own index is refused.
    if (trf.schem && ind / 1000 == ROUTE_LOC) return 12;
  }
  const bool cz = mark_in(trf, NUM_CZ);
  // NUM_CZ lifts only the line's own demand for a number (sign_nabor); NUM_RR and crypt input
  // still need one.
  if (!number && !trf.schem) {
    if (TABLIN[P_LINE].sign_nabor && !cz) return 4;
    if (mark_in(trf, NUM_RR)) return 4;
    if (l->kript) return 4;
  }
  if (!cz && number_serv_ndr(STB_ASY)) return 17;
  return 0;
}

void form_data_give() {
  t_locln* l = locln(P_LINE);
  if (!l || l->dl_dan <= 0) return;
  std::memset(l->data_give, 0, sizeof l->data_give);
  const int n = l->dl_dan < 139 ? l->dl_dan : 139;
  copy_text(P_LINE, l->dan, n, l->data_give, 0, 0);
  // The length is counted from the copy, so a zero byte in the section shortens it.
  l->qdata = int16_t(std::strlen(l->data_give));
}

void put_series() {
  t_locln* l = locln(P_LINE);
  if (!l) return;
  const int kassa = l->trf.kassa;
  // The closing sign is tested first, so a telegram that carries it cannot open a series, even
  // with sender data. Kinds other than 3 and those above 4 leave the series as it was.
  if (l->sign_end) {
    if (telephone_line()) l->sign_ss = FALSE;
    else if ((is_advance(kassa) || kassa > 4) && !mark_in(l->trf, NUM_ZZ)) l->sign_ss = FALSE;
  } else if (l->dl_dan > 0 && (telephone_line() || is_advance(kassa))) {
    l->sign_ss = TRUE;
  }
}
