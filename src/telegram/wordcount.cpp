// Word count of a telegram by the tariff's rules (see tariff.h).
//
// count_tlg counts the text that lies in a buffer area of the running line
// (operator and office lines); count_mag_word counts a trunk text in
// memory. Both read the text into memory first (at most one area) and walk
// it word by word. Two counts come out: t_word, the tariff words the cost
// multiplies, and d_word, the words as written. Nothing here fails: a text
// that cannot be read counts as no words.
#include <cstdint>
#include <cstring>
#include <string>

#include "kernel/kernel.h"
#include "lines/buffer.h"
#include "telegram/country.h"
#include "telegram/tariff.h"
#include "telegram/textscan.h"

namespace {

constexpr int WORD_MAX = 99;

struct t_word {
  bool letter, digit, city, first;
  int defis;
  int dl;
  unsigned char buf[WORD_MAX + 1];
};

bool is_reg(unsigned char c) { return c == 0xF8 || c == 0xF9 || c == 0xFA; }
bool is_letter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x80 && c <= 0xAF) ||
         (c >= 0xE0 && c <= 0xEF);
}
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_sep(unsigned char c) { return c == ' ' || c == '=' || c == '\n' || c == '\r'; }

// Reads words from a text in memory: separators are skipped, a word ends
// at a separator, a zero byte (which also ends the text) or the end of the
// length; a word longer than 99 bytes loses its 100th byte and the rest is
// the next word.
struct Reader {
  const unsigned char* p;
  int rem;
  bool done = false;
  bool next(t_word& w) {
    w.dl = 0;
    while (!done && rem > 0 && is_sep(*p)) ++p, --rem;
    if (done || rem <= 0) return false;
    while (rem > 0) {
      unsigned char c = *p;
      if (c == 0) {
        done = true;
        break;
      }
      if (is_sep(c)) break;
      ++p, --rem;
      if (w.dl == WORD_MAX) break;  // the 100th byte is lost
      w.buf[w.dl++] = c;
    }
    w.buf[w.dl] = 0;
    return w.dl > 0;
  }
};

// Only register shifts (also an empty word).
bool word_reg(const t_word& w) {
  for (int k = 0; k < w.dl; ++k)
    if (!is_reg(w.buf[k])) return false;
  return true;
}
// Only "-" and register shifts.
bool word_reg_tire(const t_word& w) {
  for (int k = 0; k < w.dl; ++k)
    if (w.buf[k] != '-' && !is_reg(w.buf[k])) return false;
  return true;
}
// An inner "-" followed only by register shifts.
bool word_end_reg(const t_word& w) {
  for (int k = 1; k < w.dl - 1; ++k) {
    if (w.buf[k] != '-') continue;
    bool regs = true;
    for (int j = k + 1; j < w.dl; ++j) regs = regs && is_reg(w.buf[j]);
    if (regs) return true;
  }
  return false;
}
// An inner "-" preceded only by register shifts.
bool word_beg_reg(const t_word& w) {
  for (int k = 1; k < w.dl - 1; ++k) {
    if (w.buf[k] != '-') continue;
    bool regs = true;
    for (int j = 0; j < k; ++j) regs = regs && is_reg(w.buf[j]);
    if (regs) return true;
  }
  return false;
}
// The word without its leading register shifts equals s.
bool word_is(const t_word& w, const char* s) {
  int k = 0;
  while (k < w.dl && is_reg(w.buf[k])) ++k;
  size_t n = std::strlen(s);
  return size_t(w.dl - k) == n && std::memcmp(w.buf + k, s, n) == 0;
}
bool bank_word(const t_word& w) { return word_is(w, "//"); }
bool kazax_reg_on(const t_word& w) { return w.dl >= 4 && word_is(w, "\x9D\x9D\x9D\x9D"); }
bool kazax_reg_off(const t_word& w) { return w.dl >= 4 && word_is(w, "----"); }

void f_analiz_word(t_word& w) {
  w.letter = w.digit = w.city = false;
  w.defis = 0;
  for (int k = 0; k < w.dl; ++k) {
    unsigned char c = w.buf[k];
    if (is_letter(c)) {
      w.letter = true;
    } else if (is_digit(c) && c != '4') {
      w.digit = true;
    } else if (c == '-' && k != 0 && k != w.dl - 1) {
      if (w.first && w.letter && !w.digit) {
        bool digits = true;  // city_word: a city and its office number
        for (int j = k + 1; j < w.dl; ++j) digits = digits && is_digit(w.buf[j]);
        if (digits) w.city = true;
      }
      ++w.defis;
    }
  }
  if (word_reg_tire(w)) w.defis = 0;
}

void f_count(const t_word& w, bool trunk, int& t, int& d) {
  if (word_reg(w)) return;
  int n = w.defis;
  if (n > 0 && word_end_reg(w)) --n;
  if (trunk && n > 0 && word_beg_reg(w)) --n;
  t += w.city ? n : n + 1;
  d += n + 1;
}

// The domestic count of a text in memory; the bank switch at its end.
bool count_text(const unsigned char* text, int dl, bool trunk, int& t, int& d) {
  Reader r{text, dl};
  t_word w{};
  bool bank = false, kazax = false, first = true;
  while (r.next(w)) {
    w.first = first;
    first = false;
    if (bank_word(w)) {
      bank = !bank;
      continue;
    }
    if (bank) continue;
    if (C_COUNTRY_LOC == 15) {
      if (kazax && kazax_reg_off(w)) {
        kazax = false;
        continue;
      }
      if (!kazax && kazax_reg_on(w)) {
        kazax = true;
        continue;
      }
    }
    f_analiz_word(w);
    f_count(w, trunk, t, d);
  }
  return bank;
}

// The counted text of a card out of a buffer area of the running line.
std::string area_text(const t_tarif* trf, int area) {
  std::string s;
  if (trf->dl_text <= 0 || trf->text < 0 || !buf_kyr(P_LINE, area, trf->text)) return s;
  s.reserve(size_t(trf->dl_text));
  uint8_t c = 0;
  for (int k = 0; k < trf->dl_text && buf_read(P_LINE, area, &c); ++k) s += char(c);
  return s;
}

}  // namespace

void count_word(t_tarif* trf, int area) {
  const std::string s = area_text(trf, area);
  int t = 0, d = 0;
  trf->bank = count_text(reinterpret_cast<const unsigned char*>(s.data()), int(s.size()), false,
                         t, d);
  trf->t_word = int16_t(trf->t_word + t);
  trf->d_word = int16_t(trf->d_word + d);
}

void count_MT_word(t_tarif* trf, int area) {
  if (trf->dl_text <= 0) return;
  // Two Latin letters at most for each byte, and the terminator.
  auto* lat = static_cast<char*>(give_mem(uint32_t(2 * trf->dl_text + 1), 209));
  if (!lat) return;
  lat_bufdisk(lat, trf->text, trf->dl_text, area);
  int t = 0, d = 0, len = 0, prev = -1;
  auto word = [&] {
    if (len > 0) t += (len + 9) / 10, d += 1;
    len = 0;
  };
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(lat); *p; ++p) {
    unsigned char c = *p;
    if (c == '/' && prev == '/') break;
    if (c == ' ' || c == '\n' || c == '\r') {
      word();
      prev = -1;
    } else if (!is_reg(c)) {
      ++len;
      prev = c;
    }
  }
  word();
  free_mem(lat, 209);
  trf->t_word = int16_t(trf->t_word + t);
  trf->d_word = int16_t(trf->d_word + d);
}

void count_tlg(t_tarif* trf, int area) {
  if (!trf) return;
  trf->t_word = trf->d_word = 0;
  if (mark_in(*trf, NUM_PM) || mark_in(*trf, NUM_CM))
    count_MT_word(trf, area);
  else
    count_word(trf, area);
  for (int k = 0; TABCOD && k < KOL_COD; ++k)
    if (k != NUM_KASSA && mark_in(*trf, k)) {
      trf->t_word = int16_t(trf->t_word + TABCOD[k].word);
      trf->d_word = int16_t(trf->d_word + TABCOD[k].word);
    }
  trf->t_word = int16_t(trf->t_word + trf->OT_word);
  trf->d_word = int16_t(trf->d_word + trf->OT_word);
}

void count_mag_word(const char* text, int dl, int* t_word, int* d_word) {
  if (!text || !t_word || !d_word) return;
  int t = 0, d = 0;
  if (!count_text(reinterpret_cast<const unsigned char*>(text), dl, true, t, d)) --t, --d;
  *t_word = t;
  *d_word = d;
}
