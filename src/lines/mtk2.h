// Telegraph code conversion: the 5-bit line code (MTK-2, three registers:
// Latin 0, figures 4, Russian 31; 1 = not known yet) to CP866 and back, the
// boards' raw system bytes (0x20-0x7F) to system codes, and the character
// tests of the line test terminal and the editors (their display
// substitutes are the console's: console/glyphs.h).
//
// Owns only constant tables; every function works on the register byte its
// caller keeps (the line layer keeps one per line and direction). Nothing
// fails: a code or character without a counterpart gives 0 / no code.
#pragma once

#include <cstdint>

// Register states.
inline constexpr uint8_t REG_LAT = 0;
inline constexpr uint8_t REG_DIG = 4;
inline constexpr uint8_t REG_RUS = 31;
inline constexpr uint8_t REG_UNKNOWN = 1;
// Register markers inside a text.
inline constexpr uint8_t MARK_LAT = 0xF9;
inline constexpr uint8_t MARK_DIG = 0xF8;
inline constexpr uint8_t MARK_RUS = 0xFA;

// The receive tables, one after another: masys (raw byte - 0x20), then the
// letter tables madig, malat, marus indexed by code 0-31.
struct MTK_TABLES {
  uint8_t masys[96];
  uint8_t madig[32];
  uint8_t malat[32];
  uint8_t marus[32];
};
static_assert(sizeof(MTK_TABLES) == 96 + 32 + 32 + 32);
extern const MTK_TABLES MTK_TAB;

// Transmit table: per CP866 byte the code and the register it stands in
// (0, 4, 31; 2 = every register; 1 = cannot be sent).
struct AM_ENTRY {
  uint16_t code;
  uint16_t reg;
};
extern const AM_ENTRY am[256];

uint8_t mtk2_ascii(uint8_t code, uint8_t& reg);
int ascii_mtk2(uint8_t ch, uint8_t codes[2], uint8_t& reg);
uint8_t get_new_REG(int line, uint8_t ch, uint8_t& reg);
int valid_ascii_p(uint8_t ch);
int valid_ascii(uint8_t ch);
