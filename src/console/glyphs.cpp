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
const uint8_t (&displ_mtk_rs)[256] = DISPL.d;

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
