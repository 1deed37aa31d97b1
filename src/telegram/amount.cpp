// Amounts in words (see amount.h). The caller's buffer holds at least 100
// bytes; no amount in range writes more.
#include "telegram/amount.h"

#include <cstring>

#include "platform/cp866.h"

namespace {

// Indexed by the value itself up to 19, since the Russian teens are single words; a tens word
// joins in only from 20 on.
const char* const m_edin[20] = {"", "ОДИН"_866, "ДВА"_866, "ТРИ"_866, "ЧЕТЫРЕ"_866, "ПЯТЬ"_866,
    "ШЕСТЬ"_866, "СЕМЬ"_866, "ВОСЕМЬ"_866, "ДЕВЯТЬ"_866, "ДЕСЯТЬ"_866, "ОДИННАДЦАТЬ"_866,
    "ДВЕНАДЦАТЬ"_866, "ТРИНАДЦАТЬ"_866, "ЧЕТЫРНАДЦАТЬ"_866, "ПЯТНАДЦАТЬ"_866,
    "ШЕСТНАДЦАТЬ"_866, "СЕМНАДЦАТЬ"_866, "ВОСЕМНАДЦАТЬ"_866, "ДЕВЯТНАДЦАТЬ"_866};
const char* const m_dec[10] = {"", "", "ДВАДЦАТЬ"_866, "ТРИДЦАТЬ"_866, "СОРОК"_866,
    "ПЯТЬДЕСЯТ"_866, "ШЕСТЬДЕСЯТ"_866, "СЕМЬДЕСЯТ"_866, "ВОСЕМЬДЕСЯТ"_866, "ДЕВЯНОСТО"_866};
const char* const m_hundr[10] = {"", "СТО"_866, "ДВЕСТИ"_866, "ТРИСТА"_866, "ЧЕТЫРЕСТА"_866,
    "ПЯТЬСОТ"_866, "ШЕСТЬСОТ"_866, "СЕМЬСОТ"_866, "ВОСЕМЬСОТ"_866, "ДЕВЯТЬСОТ"_866};
const char* const m_thous[10] = {"", "ОДНА ТЫСЯЧА"_866, "ДВЕ ТЫСЯЧИ"_866, "ТРИ ТЫСЯЧИ"_866,
    "ЧЕТЫРЕ ТЫСЯЧИ"_866, "ПЯТЬ ТЫСЯЧ"_866, "ШЕСТЬ ТЫСЯЧ"_866, "СЕМЬ ТЫСЯЧ"_866,
    "ВОСЕМЬ ТЫСЯЧ"_866, "ДЕВЯТЬ ТЫСЯЧ"_866};
// Indexed by the last digit of the thousands count, which decides the noun's form; the leading
// blank is needed because chis_to_sbuf_s puts none after a units word.
const char* const thous[10] = {" ТЫСЯЧ "_866, " ТЫСЯЧА "_866, " ТЫСЯЧИ "_866, " ТЫСЯЧИ "_866,
    " ТЫСЯЧИ "_866, " ТЫСЯЧ "_866, " ТЫСЯЧ "_866, " ТЫСЯЧ "_866, " ТЫСЯЧ "_866, " ТЫСЯЧ "_866};

}  // namespace

void chis_to_sbuf_s(long chis, char* buf_out) {
  if (chis < 0 || chis > 9999) return;
  const long t = chis / 1000, h = chis % 1000 / 100, r = chis % 100, d = r / 10;
  // Up to 19 the remainder is one word: 315 gives h = 3, d = 1, e = 15, and the tens step is
  // skipped because d is below 2.
  const long e = r <= 19 ? r : r % 10;
  if (t > 0) std::strcat(std::strcat(buf_out, m_thous[t]), " ");
  if (h > 0) std::strcat(std::strcat(buf_out, m_hundr[h]), " ");
  if (d >= 2) std::strcat(std::strcat(buf_out, m_dec[d]), " ");
  if (e > 0) std::strcat(buf_out, m_edin[e]);
}

void chis_to_sbuf(long chis, char* buf_out) {
  if (chis < 0 || chis > 9999999) return;
  if (chis <= 9999) {
    chis_to_sbuf_s(chis, buf_out);
    return;
  }
  const long q = chis / 1000;
  chis_to_sbuf_s(q, buf_out);
  // Counts of 10 to 19 take the form at index 0 whatever their last digit: 12345 has q = 12, so
  // thous[0] is used and not thous[2].
  std::strcat(buf_out, q >= 10 && q <= 19 ? thous[0] : thous[q % 10]);
  chis_to_sbuf_s(chis % 1000, buf_out);
}

int get_word_OT(long cost) {
  char s[200] = "";
  chis_to_sbuf(cost, s);
  int n = 0;
  for (const char* p = s; *p;) {
    while (*p == ' ') ++p;
    // The text may end in a blank (40 gives a tens word and a blank), which must not count as a
    // word.
    if (!*p) break;
    ++n;
    while (*p && *p != ' ') ++p;
  }
  return n;
}

int get_dl_OT(long cost) {
  char s[200] = "";
  chis_to_sbuf(cost, s);
  const int n = int(std::strlen(s));
  return n > 99 ? 99 : n;
}
