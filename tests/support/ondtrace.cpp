/*
 * Expands two texts into per-sample levels of two wires, cuts them into runs in which neither wire
 * changes, and packs each run into 16-bit words, which ond_stream spells as characters.
 */
#include "support/ondtrace.h"

#include <algorithm>

#include "lines/mtk2.h"

namespace zuvtest {

namespace {

// The samples of one wire: 1 mark, 0 space.
std::vector<uint8_t> wire(int kw, const std::string& text) {
  std::vector<uint8_t> s(size_t(2 * kw), 1);
  uint8_t reg = REG_UNKNOWN;
  for (char ch : text) {
    uint8_t codes[2] = {};
    const int n = ascii_mtk2(uint8_t(ch), codes, reg);
    for (int k = 0; k < n; ++k) {
      s.insert(s.end(), size_t(kw), 0);
      for (int bit = 4; bit >= 0; --bit) s.insert(s.end(), size_t(kw), uint8_t(((codes[k] >> bit) & 1) ? 0 : 1));
      s.insert(s.end(), size_t(kw + kw / 2), 1);
    }
  }
  return s;
}

}  // namespace

std::vector<uint16_t> ond_trace(int kw, const std::string& received, const std::string& sent) {
  std::vector<uint8_t> r = wire(kw, received), w = wire(kw, sent);
  // Pads the shorter wire with mark so both can be indexed to n, ending in two idle bits.
  const size_t n = std::max(r.size(), w.size()) + size_t(2 * kw);
  r.resize(n, 1);
  w.resize(n, 1);
  std::vector<uint16_t> words;
  for (size_t a = 0; a < n;) {
    size_t b = a;
    while (b < n && r[b] == r[a] && w[b] == w[a]) ++b;
    const uint32_t len = uint32_t(b - a);
    const uint16_t lv = uint16_t((r[a] ? 0x2000 : 0) | (w[a] ? 0x4000 : 0));
    // The extension goes first: 20000 samples with both wires at mark give 0x8002, then 0x6E20 (2
    // * 8192 + 3616).
    if (len > 0x1FFF) words.push_back(uint16_t(0x8000 | (len >> 13)));
    words.push_back(uint16_t(lv | (len & 0x1FFF)));
    a = b;
  }
  return words;
}

std::string ond_stream(const std::vector<uint16_t>& words) {
  std::string s = "O";
  for (uint16_t w : words) {
    // The 0x40 base keeps each character within 0x40..0x7F: 0x6E20 becomes 0x5B, 0x62, 0x40.
    s += char(0x40 | (w >> 10));
    s += char(0x40 | ((w >> 4) & 0x3F));
    s += char(0x40 | (w & 0x0F));
  }
  return s;
}

}  // namespace zuvtest
