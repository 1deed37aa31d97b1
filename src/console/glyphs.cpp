// The display substitutes of the line codes (see glyphs.h).
#include "console/glyphs.h"

namespace {

// The line codes that get a glyph of their own: line end, carriage return,
// the answer-back request ("who are you") and the markers of the figures,
// Latin and Russian registers.
constexpr uint8_t LF = '\n', CR = '\r', WRU = 0xF7;
constexpr uint8_t MARK_DIG = 0xF8, MARK_LAT = 0xF9, MARK_RUS = 0xFA;

constexpr struct Displ {
  uint8_t d[256];
} DISPL = [] {
  Displ t{};
  t.d[LF] = 0xF0;
  t.d[CR] = 0x1B;
  for (int i = 0; i < 10; ++i) t.d[0x10 + i] = '0' + i;
  t.d[0xF0] = 0xB1;
  t.d[0xF5] = 0xFB;
  t.d[0xF7] = '#';
  t.d[0xF8] = 0x18;
  t.d[0xF9] = 0x19;
  t.d[0xFA] = 0x12;
  t.d[0xFB] = 0xF1;
  t.d[0xFC] = 0xFC;
  t.d[0xFD] = 0x13;
  t.d[0xFF] = 0x14;
  return t;
}();

}  // namespace

// The table above as the plain array.
#define R16(E, b) E(b), E(b + 1), E(b + 2), E(b + 3), E(b + 4), E(b + 5), E(b + 6), E(b + 7), \
    E(b + 8), E(b + 9), E(b + 10), E(b + 11), E(b + 12), E(b + 13), E(b + 14), E(b + 15)
#define R256(E) R16(E, 0x00), R16(E, 0x10), R16(E, 0x20), R16(E, 0x30), R16(E, 0x40), \
    R16(E, 0x50), R16(E, 0x60), R16(E, 0x70), R16(E, 0x80), R16(E, 0x90), R16(E, 0xA0), \
    R16(E, 0xB0), R16(E, 0xC0), R16(E, 0xD0), R16(E, 0xE0), R16(E, 0xF0)
#define DISPL_E(i) DISPL.d[i]
const uint8_t displ_mtk_rs[256] = {R256(DISPL_E)};
#undef DISPL_E
#undef R256
#undef R16

uint8_t ascii_displ_mtk(uint8_t ch) { return displ_mtk_rs[ch] ? displ_mtk_rs[ch] : ch; }

uint8_t ascii_screen(uint8_t ch) {
  switch (ch) {
    case LF: return 0xF7;
    case CR: return 0x11;
    case WRU: return '#';
    case MARK_DIG: return 0x18;
    case MARK_LAT: return 0x19;
    case MARK_RUS: return 0x12;
  }
  return ch;
}
