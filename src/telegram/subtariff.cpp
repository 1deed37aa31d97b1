// Subscriber and trunk tariffing and the mark readers and rules the office
// lines share with it (see subtariff.h).
#include "telegram/subtariff.h"

#include <cstring>
#include <string>

#include "config/subscribers.h"
#include "kernel/kernel.h"
#include "lines/buffer.h"
#include "platform/cp866.h"
#include "store/passport.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/types.h"
#include "telegram/country.h"
#include "telegram/forming.h"
#include "telegram/marks.h"
#include "telegram/passport.h"
#include "telegram/tariff.h"
#include "telegram/telegram.h"
#include "telegram/textscan.h"

namespace {

// Counts the words of subscriber and office telegrams, reads their tariff marks and prices them. A
// count is either a figure written in the header, found with Scan, or is worked out by the
// counting routines from text bounds set in a t_tarif. Marks gather as bits in mas_cod, from the
// mark text and from the category and priority codes, and correct_cod_rules judges the finished
// set. For a subscriber's reception check_tarif_cod_ABA comes before ExpTarifABA, because it
// clears the t_tarif that the latter fills with counts and price. The area readers work on the
// running line, P_LINE.
constexpr int SKIP_MAX = 300;   // a header reader gives up after this many bytes
constexpr int COUNT_MAX = 2560; // a written count above it is no count
constexpr int MARKS_MAX = 78;   // bytes of a mark text read
constexpr int WORD_MAX = 15;    // bytes of one mark word

bool shift(uint8_t c) { return c == 0xF8 || c == 0xF9 || c == 0xFA; }
bool digit(uint8_t c) { return c >= '0' && c <= '9'; }
bool line_sep(uint8_t c) { return c == ' ' || c == '\n' || c == '\r'; }

// A negative mark number counts as absent here and is ignored by add, so it is never used as a bit
// position.
bool has(const uint16_t* cod, int n) { return n >= 0 && mark_in(cod, n); }
bool any(const uint16_t* cod, std::initializer_list<int16_t> marks) {
  for (int16_t m : marks)
    if (has(cod, m)) return true;
  return false;
}
void add(uint16_t* cod, int n) {
  if (n >= 0) mark_set(cod, n);
}

// The dl bytes of area nb of the running line from off (fewer when the
// area ends first).
std::string area_bytes(int nb, int off, int dl) {
  // An empty string stands for a refused offset as well as for no data, and a short one for an
  // area that ended early; a caller that needs the full length compares sizes, as analiz_cod_trf
  // does.
  std::string s;
  if (dl <= 0 || off < 0 || !buf_kyr(P_LINE, nb, off)) return s;
  s.reserve(size_t(dl));
  uint8_t c = 0;
  for (int k = 0; k < dl && buf_read(P_LINE, nb, &c); ++k) s += char(c);
  return s;
}

// A bounded scan over a text: every skip stops at its end, at a zero
// byte, and gives up (fails) after SKIP_MAX bytes.
struct Scan {
  const uint8_t* s;
  int n;
  int i = 0;
  bool end() const { return i >= n || s[i] == 0; }
  uint8_t at() const { return s[i]; }
  template <class P>
  bool skip(P pass) {
    // True also covers reaching the end, so a caller that needs a byte tests end() afterwards. The
    // budget starts anew in each call: 300 bytes may pass, and the 301st fails with i left on it.
    for (int k = 0; !end() && pass(s[i]); ++i)
      if (++k > SKIP_MAX) return false;
    return true;
  }
  // The word up to the next byte `stop` tells, its register shifts left out.
  template <class P>
  bool word(P stop, std::string& w) {
    w.clear();
    // Shifts are dropped from w but still count towards the skip limit. The stop byte itself is
    // not consumed.
    return skip([&](uint8_t c) {
      if (stop(c)) return false;
      if (!shift(c)) w += char(c);
      return true;
    });
  }
};

bool all_digits(const std::string& w) {
  if (w.empty()) return false;
  for (char c : w)
    if (!digit(uint8_t(c))) return false;
  return true;
}

// At most `max` leading digits, then read as a number of at most 4 digits.
int count_of(const std::string& w, size_t max) {
  // Reading stops at the first byte that is not a digit, so "25/" gives 25. A max above 4 has no
  // effect: "12345" with max 9 gives 1234.
  int v = 0;
  for (size_t k = 0; k < w.size() && k < max && k < 4 && digit(uint8_t(w[k])); ++k) v = v * 10 + (w[k] - '0');
  return v;
}

// The office's written count (get_count_word_abODP and its twins); pt2:
// the telephone-taking office's rules for category code 2.
int office_count(const std::string& text, bool pt2) {
  // The header line is passed, then the first word of the next line, then words up to the telegram
  // number; the next all-digit word is the count. In "X\r\nAB 12 25 " the word "AB" is passed,
  // "12" is the number and the result is 25. Zero means no usable count.
  Scan sc{reinterpret_cast<const uint8_t*>(text.data()), int(text.size())};
  // Words end at a space alone, so a figure with a carriage return stuck to it is not all digits
  // and is passed over.
  auto blank = [](uint8_t c) { return c == ' '; };
  if (!sc.skip([](uint8_t c) { return c != '\r'; }) || sc.end()) return 0;
  if (!sc.skip([](uint8_t c) { return line_sep(c) || shift(c); }) || sc.end()) return 0;
  std::string w;
  if (!sc.word(blank, w)) return 0;
  bool number = false;
  // Under the pt2 rules any digit in the first word makes it the number: "A5 25/ " after the
  // header line gives 25 at once.
  if (pt2)
    for (char c : w) number = number || digit(uint8_t(c));
  for (;;) {
    if (!sc.skip([](uint8_t c) { return c == ' ' || shift(c); }) || sc.end()) return 0;
    if (!sc.word(blank, w)) return 0;
    if (w.empty()) return 0;
    // A word of two or more characters needs digits in its first two places, so "12A" is taken as
    // the number and "1A" is not.
    if (!number && digit(uint8_t(w[0])) && (w.size() == 1 || digit(uint8_t(w[1])))) {
      number = true;
      continue;
    }
    if (!number) continue;
    if (all_digits(w)) {
      const int c = count_of(w, 4);
      return c > COUNT_MAX ? 0 : c;
    }
    if (pt2 && w.size() >= 2 && w.back() == '/' && all_digits(w.substr(0, w.size() - 1))) {
      const int c = count_of(w, 4);
      return c > COUNT_MAX ? 0 : c;
    }
  }
}

const DESLN* running() { return TABLIN && P_LINE < QLINES_TOTAL ? &TABLIN[P_LINE] : nullptr; }

}  // namespace

// ---- written counts ---------------------------------------------------------

int find_count_word_MAG(const char* t) {
  // Starts on the line after the first ")", passes one word, takes the next word that begins with
  // a digit as the number and the next all-digit word after it as the count. "(7)\r\nABC 123 25"
  // gives 25.
  if (!t) return 0;
  Scan sc{reinterpret_cast<const uint8_t*>(t), int(std::strlen(t))};
  if (!sc.skip([](uint8_t c) { return c != ')'; }) || sc.end()) return 0;
  ++sc.i;
  auto next_line = [&] {
    // Lands on the first printing byte after the next carriage return and fails if the text ends
    // before one.
    return sc.skip([](uint8_t c) { return c != '\r'; }) &&
           sc.skip([](uint8_t c) { return line_sep(c) || shift(c); }) && !sc.end();
  };
  auto word_end = [](uint8_t c) { return line_sep(c); };
  if (!next_line()) return 0;
  // A marker word ("А/..." or "П" and the figures shift) puts the count on
  // the line after it.
  {
    // This only peeks: sc.i stays put, so when there is no marker the same word is read again
    // below as the first word. The k + 1 tests keep both compared bytes inside the text.
    const uint8_t* w = sc.s + sc.i;
    int k = 0;
    while (k < sc.n - sc.i && w[k] && shift(w[k])) ++k;
    const uint8_t A = uint8_t("А"_866[0]), P = uint8_t("П"_866[0]);
    const bool a_slash = k + 1 < sc.n - sc.i && w[k] == A && w[k + 1] == '/';
    const bool p_fig = k + 1 < sc.n - sc.i && w[k] == P && w[k + 1] == 0xF8;
    if ((a_slash || p_fig) && !next_line()) return 0;
  }
  std::string w;
  auto between = [&] { return sc.skip([](uint8_t c) { return line_sep(c) || shift(c); }) && !sc.end(); };
  if (!sc.word(word_end, w) || !between()) return 0;
  bool number = false;
  for (;;) {
    if (!sc.word(word_end, w) || w.empty()) return 0;
    if (!number) {
      number = digit(uint8_t(w[0]));
    } else if (all_digits(w)) {
      const int c = count_of(w, 9);
      return c > COUNT_MAX ? 0 : c;
    }
    // Leaves the scan on the first byte of a word, which the next word() call relies on; a text
    // that ends here has no count.
    if (!between()) return 0;
  }
}

namespace {

// Where a subscriber's or a trunk's text starts in t: after its n-th "="
// (no "=": after the second carriage return, else the first); beyond 210,
// after the second carriage return (else the first).
int text_start(const char* t, int n) {
  auto after_cr = [&] {
    const int second = dl_adr_comm(t, '\r', 2);
    return second ? second : dl_adr_comm(t, '\r', 1);
  };
  // Zero from dl_adr_comm means not found, so a text with neither "=" nor a carriage return starts
  // at 0.
  int at = dl_adr_comm(t, '=', n);
  if (!at) at = after_cr();
  if (at > 210) at = after_cr();
  return at;
}

}  // namespace

int get_count_word_MAG(const char* t, int dl, const t_pascom* psp) {
  if (!t || !psp) return 0;
  if (psp->ctg == 1) return find_count_word_MAG(t);
  // A passport with schem set has one more "=" before its text, so the second one is looked for.
  const int at = text_start(t, psp->schem ? 2 : 1);
  if (at >= dl) return 0;
  int tw = 0, dw = 0;
  count_mag_word(t + at, dl - at, &tw, &dw);
  return dw;
}

// The bounds are measured in t but the words are counted in area nb, so both must hold the same
// text. Categories other than 0, 1, 3 and 4 leave trf untouched.
void beg_tarif_at(const t_pascom* pass, t_tarif* trf, int dl, const char* t, int nb) {
  if (!pass || !trf || !t || ROUTE_TLG_AT) return;
  if (pass->ctg == 1) {
    trf->t_word = trf->d_word = int16_t(find_count_word_MAG(t));
    return;
  }
  if (pass->ctg != 0 && pass->ctg != 3 && pass->ctg != 4) return;
  const int at = text_start(t, 1);
  // count_word gets only trf and the area, so the bounds must be in place and the counts cleared
  // before it runs.
  trf->text = int16_t(at);
  trf->dl_text = int16_t(dl > at ? dl - at : 0);
  trf->t_word = trf->d_word = 0;
  count_word(trf, nb);
  if (!trf->bank) count_less_one(trf);
}

void count_less_one(t_tarif* trf) {
  if (trf->t_word > 0) --trf->t_word;
  if (trf->d_word > 0) --trf->d_word;
}

int get_count_word_abODP(int nb, int off, int dl) { return office_count(area_bytes(nb, off, dl), false); }

int get_count_word_pt(int nb, int off, int dl, int ctg) {
  return office_count(area_bytes(nb, off, dl), ctg == 2);
}

int find_count_word_abODP(t_tarif* trf, int nb) {
  if (!trf) return 0;
  // Takes the area from its start to the end of the text, so trf->text and dl_text must already be
  // set. When no count is found, the counts in trf stay as they were.
  const int len = trf->text + trf->dl_text;
  if (len <= 0 || len >= 5120) return 0;
  const int c = get_count_word_abODP(nb, 0, len);
  if (c <= 0) return 0;
  trf->t_word = trf->d_word = int16_t(c);
  return 1;
}

// 1 means count the words, 0 means look for the written count first. Zero is possible only on a
// tln_ODP line of net_AT; there category 1 gives 0 whatever sign_edit says.
int is_auto_count_word_ab_odp(const t_pascom* pass) {
  const DESLN* d = running();
  if (!d || d->type_line != tln_ODP || !d->snp || d->snp->net != net_AT) return 1;
  if (pass && pass->ctg == 1) return 0;
  return d->sign_edit ? 1 : 0;
}

int beg_tarif_at_ODP(t_pascom* pass, t_tarif* trf, uint16_t dl, int nb) {
  if (!trf || ROUTE_TLG_AT) return 0;
  // The length is the smaller of dl and what the area holds.
  int len = buf_get_kyw(P_LINE, nb);
  if (dl < len) len = dl;
  const std::string s = area_bytes(nb, 0, len);
  // After the office's first line, then after the "=" of the rest, or
  // after its next carriage return.
  size_t at = s.find('\r');
  at = at == std::string::npos ? 0 : at + 1;
  size_t eq = s.find('=', at);
  if (eq == std::string::npos) eq = s.find('\r', at);
  if (eq != std::string::npos) at = eq + 1;
  trf->text = int16_t(at);
  trf->dl_text = int16_t(int(s.size()) - int(at));
  // The written count is searched within the bounds just set; if it is absent or above the limit,
  // the words are counted instead.
  if (!is_auto_count_word_ab_odp(pass) && find_count_word_abODP(trf, nb)) return 1;
  trf->t_word = trf->d_word = 0;
  count_word(trf, nb);
  count_less_one(trf);
  return 1;
}

// ---- mark texts -----------------------------------------------------------

int skip_razd(int nb, int off, int dl) {
  if (dl <= 0 || !buf_kyr(P_LINE, nb, off)) return 0;
  // The byte that ends the run has been read but is not counted, so a caller goes on from off + n
  // and not from the reading position.
  int n = 0;
  uint8_t c = 0;
  while (n < dl && buf_read(P_LINE, nb, &c) && (line_sep(c) || shift(c))) ++n;
  return n;
}

int roll_blank_trf(const char* s, int dl) {
  int n = 0;
  while (s && n < dl && line_sep(uint8_t(s[n]))) ++n;
  return n;
}

// w must hold 16 bytes: up to 15 of the word and the closing zero. A longer word is cut, and the
// next call would start with its remainder.
int read_word_trf(const char* s, int dl, char* w) {
  int n = 0;
  while (s && n < dl && n < WORD_MAX && s[n] && !line_sep(uint8_t(s[n])) && s[n] != '=') {
    w[n] = s[n];
    ++n;
  }
  w[n] = 0;
  return n;
}

// Returns 2 for a refused mark text and 0 for an accepted one. Marks are added to those already in
// mas_cod, and the ones read before a refusal stay there, so the caller discards the set on 2.
int analiz_cod_trf(t_tarif* trf, int off, int dl, int nb, bool strict) {
  if (!trf) return 2;
  trf->send_up = 0;
  if (dl <= 0) {
    add(trf->mas_cod, NUM_PR_TLG);
  } else {
    const int want = dl < MARKS_MAX ? dl : MARKS_MAX;
    const std::string raw = area_bytes(nb, off, want);
    // An area that ends before the wanted length is refused, because the marks would be
    // incomplete.
    if (int(raw.size()) < want) return 2;
    std::string t;
    size_t left = 0;  // what the reading stopped at, "=" included
    for (size_t k = 0; k < raw.size(); ++k) {
      const uint8_t c = uint8_t(raw[k]);
      if (c == '=' || c == 0) {
        left = raw.size() - k;
        break;
      }
      if (!shift(c)) t += char(c);
    }
    // In strict mode nothing may follow the "=": "AB=" leaves 1 and passes, "AB= " leaves 2 and is
    // refused.
    if (strict && left > 1) return 2;
    const char* p = t.data();
    int rest = int(t.size());
    char w[WORD_MAX + 1];
    while (rest > 0) {
      const int b = roll_blank_trf(p, rest);
      p += b, rest -= b;
      if (rest <= 0) break;
      const int n = read_word_trf(p, rest, w);
      if (n == 0) return strict || b == 0 ? 2 : 0;
      bool up = false;
      const int k = find_kod(w, n, trf, &up);
      // One unknown word refuses the whole text.
      if (k < 0) return 2;
      add(trf->mas_cod, k);
      if (up) trf->send_up = 1;
      p += n, rest -= n;
    }
  }
  // These depend on the whole set of marks, so they are worked out after the last word; a refusal
  // above leaves them as they were.
  trf->kassa = int16_t(f_kassa(P_LINE, trf->mas_cod));
  trf->doxod = int16_t(f_doxod(trf->mas_cod));
  trf->money = int16_t(f_money(trf->mas_cod));
  return 0;
}

// ---- marks of a header ------------------------------------------------------

void set_cod_by_predz(uint16_t* cod, int c, int p, int yw, bool office) {
  // The cell for category 3 and priority 2 adds NUM_BS; an empty cell or a code outside the table
  // adds nothing. Row 2 is used only when office is set.
  if (!cod) return;
  // The mark of each category code (rows) and priority code (columns).
  static const int16_t* const by_header[7][5] = {
      {&NUM_RR, &NUM_RF, &NUM_WP, nullptr, nullptr},
      {nullptr, nullptr, &NUM_SK, &NUM_PK, nullptr},
      {nullptr, nullptr, &NUM_CM, &NUM_PM, nullptr},  // the office's only
      {&NUM_BP, &NUM_BP, &NUM_BS, &NUM_BP, &NUM_BP},
      {nullptr, &NUM_AB, &NUM_SR, &NUM_PR_TLG, &NUM_PI},
      {nullptr, nullptr, nullptr, nullptr, nullptr},
      {nullptr, nullptr, nullptr, nullptr, &NUM_PI},
  };
  if (c >= 0 && c < 7 && p >= 0 && p < 5 && (c != 2 || office))
    if (const int16_t* n = by_header[c][p]) add(cod, *n);
  if (yw) add(cod, p == 1 || p == 2 ? NUM_YS : NUM_YW);
}

// prt and ctg are inputs too: prt is only ever lowered by the marks, from 3 to 2 by a mark of
// priority 2, and ctg changes only if some mark has a category other than 4. The first such mark
// in table order decides, not the first in the text.
void predz_of_marks(const uint16_t* cod, int* prt, int* ctg, bool cat6) {
  bool fixed = false;
  for (int k = 0; cod && TABCOD && k < KOL_COD; ++k) {
    if (!mark_in(cod, k) || k == NUM_ABA) continue;
    const int p = priority(uint8_t(TABCOD[k].prior));
    if (p < *prt) *prt = p;
    const int c = category(uint8_t(TABCOD[k].categ));
    if (!fixed && c != 4) *ctg = c, fixed = true;
  }
  // Comes last because it overrides the lowest priority found above.
  if (cat6 && *ctg == 6) *prt = 4;
}

void set_cod_ABA_by_predz(uint16_t* cod, int ctg, int prt, int yw) { set_cod_by_predz(cod, ctg, prt, yw, false); }

// Returns 0 when the marks fit the header, 2 when there are none and 8 on a conflict. A mark of
// category 4 fits any header category; a mark whose priority code is below the header's is
// refused, such as 2 against 3.
int valid_cod_ABA_by_predz(const uint16_t* cod, int ctg, int prt, int* yw) {
  bool any_mark = false;
  for (int k = 0; cod && TABCOD && k < KOL_COD; ++k) {
    if (!mark_in(cod, k)) continue;
    any_mark = true;
    const int c = category(uint8_t(TABCOD[k].categ));
    if (c != 4 && c != ctg) return 8;
    if (priority(uint8_t(TABCOD[k].prior)) < prt) return 8;
  }
  if (!any_mark) return 2;
  // yw is only raised, so a value the caller already set is kept.
  if (yw && (has(cod, NUM_YW) || has(cod, NUM_YS))) *yw = 1;
  return 0;
}

// ---- the rules ----------------------------------------------------------------

int correct_cod_rules(const uint16_t* cod, t_trf_rules kind) {
  // Returns 1 for an allowed combination and 0 for a refused one. The loop gathers the totals
  // once: m counts all marks and f those with a cost, while k and l, for kassa of 2 or more and
  // for money, leave NUM_ABA out. The tests after it only refuse, so a set is accepted by passing
  // them all.
  if (!cod) return 0;
  int k = 0, l = 0, m = 0, f = 0;
  bool no_tel = false;
  for (int n = 0; TABCOD && n < KOL_COD; ++n) {
    if (!mark_in(cod, n)) continue;
    ++m;
    if (TABCOD[n].cost) ++f;
    if (!TABCOD[n].tel) no_tel = true;
    if (n == NUM_ABA) continue;
    if (TABCOD[n].kassa >= 2) ++k;
    if (TABCOD[n].money) ++l;
  }
  const int g = cnt_cod_tarif(cod);
  int z = 0;
  for (int16_t n : {NUM_ME, NUM_MZ, NUM_MF, NUM_MW, NUM_MM, NUM_MO}) z += has(cod, n);
  const bool payer = has(cod, NUM_KX) || has(cod, NUM_KB);
  const bool inter = has(cod, NUM_PM) || has(cod, NUM_CM);
  const bool ko = has(cod, NUM_KO);
  const bool pt = kind == rules_PT, aba = kind == rules_ABA;

  if (pt && no_tel) return 0;
  if (k >= 2 || (k == 1 && has(cod, NUM_SR))) return 0;
  if (has(cod, NUM_KASSA) && m > 1) return 0;
  if ((has(cod, NUM_YW) && has(cod, NUM_YS)) || (has(cod, NUM_SR) && has(cod, NUM_PZ)) ||
      (any(cod, {NUM_AP, NUM_AS}) && has(cod, NUM_OP)) || (has(cod, NUM_KX) && has(cod, NUM_KB)))
    return 0;
  if (any(cod, {NUM_CZ, NUM_ZK})) return 0;
  if (aba && any(cod, {NUM_ZP, NUM_ZR, NUM_ZE, NUM_ZV, NUM_ZT, NUM_ZZ})) return 0;
  // For the PT kind such a mark stands alone or with NUM_KO as its only companion.
  if (pt && any(cod, {NUM_ZP, NUM_ZR, NUM_ZE, NUM_ZV, NUM_ZT}) && (ko ? m > 2 : m > 1)) return 0;
  // A single money mark may stand alone; with one other mark it needs a payer or a group mark, and
  // in a set of three it needs a group mark.
  if (l >= 2 || (l == 1 && m == 2 && !(payer || g > 0)) || (l == 1 && m == 3 && g == 0) || (l == 1 && m >= 4))
    return 0;
  if (pt && has(cod, NUM_BL) && (ko || has(cod, NUM_OT) || has(cod, NUM_OP) || f > 0)) return 0;
  if (aba) {
    // The NUM_M marks exclude one another. Here one of them may go with a group mark only if
    // NUM_PM or NUM_CM is present; the other kinds never allow that pairing.
    if (z >= 2 || (z == 1 && g >= 1 && !inter)) return 0;
  } else {
    if (g >= 2) return 0;
    if (z >= 2 || (z == 1 && g >= 1) || (z == 1 && !inter)) return 0;
  }
  if (inter) {
    // NUM_PM and NUM_CM need one of the NUM_M marks, so a valid set starts at two. The PT kind may
    // add a payer, NUM_KO or both, up to four marks; the others may add only a payer, up to three.
    if (z == 0) return 0;
    if (pt) {
      if ((m == 3 && !(payer || ko)) || (m == 4 && (!ko || !payer)) || m >= 5) return 0;
    } else if ((m == 3 && !payer) || m >= 4) {
      return 0;
    }
  }
  if (C_COUNTRY_LOC == 15 && has(cod, NUM_RS) && g != 1) return 0;
  if (any(cod, {NUM_IP, NUM_IS, NUM_PF, NUM_SF})) return 0;
  if (!pt && ko) return 0;
  return 1;
}

int correct_cod_ABA(const uint16_t* cod) { return correct_cod_rules(cod, rules_ABA); }

// ---- a delivered subscriber telegram ------------------------------------------

namespace {

// Rebuilds the marks from the passport, which holds only the codes. Category 0 with a priority
// other than 1 or 2 gets no mark of its own.
void set_trf_cod_at_by_psp(const t_pascom* p, uint16_t* cod) {
  const int c = p->ctg, pr = p->prt;
  if (c == 0) {
    if (pr == 1) add(cod, NUM_RF);
    if (pr == 2) add(cod, NUM_WP);
  } else if (c == 3) {
    add(cod, pr == 2 ? NUM_BS : NUM_BP);
  } else {
    add(cod, pr == 1 ? NUM_AB : pr == 2 ? NUM_SR : pr == 3 ? NUM_PR_TLG : NUM_PI);
  }
  if (p->YB || p->pr_YB) add(cod, pr == 1 || pr == 2 ? NUM_YS : NUM_YW);
}

// The group mark of a destination country other than the centre's own.
void set_out_trf_cod_at(const t_pascom* p, uint16_t* cod) {
  const int to = ind_give_country(p->route);
  if (to == ind_give_country(ROUTE_LOC)) return;
  const int mark = country_cod_tarif(to);
  // The country's mark is added only if cod_tarif accepts it as a group mark.
  if (cod_tarif(mark)) add(cod, mark);
}

// The result tells whether the payer can be charged for: bespl is accepted without a mark, and an
// unknown type gives 0, which stops the pricing.
int set_inp_trf_cod_at(t_abon_type payer, uint16_t* cod) {
  switch (payer) {
    case hozr: add(cod, NUM_KX); return 1;
    case bidg: add(cod, NUM_KB); return 1;
    case bespl: return 1;
    default: return 0;
  }
}

}  // namespace

void end_tarif_at_payer(t_pascom* pass, t_abon_type payer) {
  // tcost doubles as the sign that the price is set, so a second call changes nothing.
  if (!pass || pass->pr_zas || pass->tcost) return;
  t_tarif t{};
  t.t_word = pass->c_count_t;
  t.d_word = pass->c_count_d;
  set_trf_cod_at_by_psp(pass, t.mas_cod);
  set_out_trf_cod_at(pass, t.mas_cod);
  // Leaving here keeps tcost at zero, so the telegram stays unpriced and a later call can try
  // again.
  if (!set_inp_trf_cod_at(payer, t.mas_cod)) return;
  cost_tlg(&t, 0);
  pass->cost = payer == bespl ? 0 : lwGetFullCost(&t);
  pass->tcost = pass->rc_time;
}

void end_tarif_at(t_pascom* pass) {
  // The same test as in end_tarif_at_payer, made first to spare the payer lookup for a telegram
  // that needs no price.
  if (!pass || pass->pr_zas || pass->tcost) return;
  end_tarif_at_payer(pass, get_abon_type(pass->dann_pod));
}

// ---- a subscriber's marks and price (the exchange's reception) -------------

int check_tarif_cod_ABA(t_getat* at, int off, int dl_cod) {
  if (!at) return 8;
  at->trf = t_tarif{};
  // The starting value when no mark text is read; analiz_cod_trf replaces it when it succeeds.
  at->trf.kassa = 2;
  uint16_t* cod = at->trf.mas_cod;
  if (dl_cod >= 2) {
    const int n = skip_razd(0, off, dl_cod);
    off += n;
    dl_cod -= n;
    set_cod_ABA_by_predz(cod, at->ctg, at->prt, at->yw);
    // Tested again because the separators may have used up the length: 5 bytes with two separators
    // leave 3 to read, with four they leave 1 and only the header's marks count.
    if (dl_cod >= 2) {
      if (analiz_cod_trf(&at->trf, off, dl_cod, 0, true) == 2) return 2;
      int yw = at->yw;
      // The set already holds the header's own marks, so they are checked along with the written
      // ones.
      if (valid_cod_ABA_by_predz(cod, at->ctg, at->prt, &yw) != 0) return 8;
      at->yw = logical(yw);
    }
  } else {
    set_cod_ABA_by_predz(cod, at->ctg, at->prt, at->yw);
  }
  return correct_cod_ABA(cod) ? 0 : 2;
}

int find_count_word_expAT(t_tarif* trf, int nb) {
  if (!trf) return 0;
  // Unlike find_count_word_abODP, this searches everything the area holds and needs no text
  // bounds.
  const int len = buf_get_kyw(P_LINE, nb);
  if (len <= 0 || len >= 5120) return 0;
  const int c = get_count_word_abODP(nb, 0, len);
  if (c <= 0) return 0;
  trf->t_word = trf->d_word = int16_t(c);
  return 1;
}

void beg_tarif_expAT(t_getat* at, int nb) {
  if (!at || ROUTE_TLG_AT) return;
  t_tarif* trf = &at->trf;
  // In these cases only a written count is used; if none is found, the counts stay as they were,
  // zero after check_tarif_cod_ABA.
  if (!test_title_tlg(trf) || at->ctg == 1) {
    find_count_word_expAT(trf, nb);
    return;
  }
  const int end = buf_get_kyw(P_LINE, nb);
  trf->text = at->off_txt;
  // An area that ends before the text offset gives a zero length instead of a negative one.
  trf->dl_text = int16_t(end > at->off_txt ? end - at->off_txt : 0);
  trf->t_word = trf->d_word = 0;
  count_tlg(trf, nb);
  if (!trf->bank) count_less_one(trf);
}

void ExpTarifABA(t_getat* at) {
  if (!at) return;
  // The counts must be in trf before cost_tlg works out the price.
  beg_tarif_expAT(at, 0);
  if (at->type_abon == bespl) {
    // Only the three costs are cleared; the word counts stay for a telegram that is not charged.
    at->trf.full_cost = at->trf.nds_cost = at->trf.nal_cost = 0;
  } else {
    cost_tlg(&at->trf, 0);
  }
}
