// Telegraph code conversion: the vectors of the code tables, register
// handling on both sides, and the transmit table walked against its rules.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "lines/mtk2.h"
#include "platform/cp866.h"

namespace {

std::vector<int> recv(std::vector<int> codes, uint8_t& reg) {
  std::vector<int> out;
  for (int c : codes) out.push_back(mtk2_ascii(uint8_t(c), reg));
  return out;
}

std::vector<int> send(const std::string& text, uint8_t& reg) {
  std::vector<int> out;
  for (unsigned char ch : text) {
    uint8_t c[2];
    int n = ascii_mtk2(ch, c, reg);
    for (int i = 0; i < n; ++i) out.push_back(c[i]);
  }
  return out;
}

uint8_t b(const char* s) { return uint8_t(s[0]); }

}  // namespace

TEST(Mtk2, ReceiveFollowsShiftsAndAssumesFiguresAtFirst) {
  uint8_t reg = REG_UNKNOWN;
  EXPECT_EQ(recv({4, 21}, reg), (std::vector<int>{0xF8, '4'}));
  EXPECT_EQ(recv({31, 21}, reg), (std::vector<int>{0xFA, b("Р"_866)}));
  EXPECT_EQ(reg, REG_RUS);
  EXPECT_EQ(recv({0, 7, 27, 29, 23}, reg), (std::vector<int>{0xF9, 'A', ' ', '\r', '\n'}));

  reg = REG_UNKNOWN;
  EXPECT_EQ(mtk2_ascii(7, reg), '-');
  EXPECT_EQ(reg, REG_DIG);
  reg = 9;  // a broken state gives nothing
  EXPECT_EQ(mtk2_ascii(7, reg), 0);
}

TEST(Mtk2, ReceiveTableRowsMatchTheCode) {
  // Spot rows of each register, including the Russian letters of the figures register.
  struct { int code; int dig; const char* lat; const char* rus; } rows[] = {
      {1, '(', "K", "К"}, {5, b("Ю"_866), "J", "Й"}, {8, '/', "X", "Ь"}, {9, b("Э"_866), "F", "Ф"},
      {13, 0xF7, "D", "Д"}, {16, '=', "V", "Ж"}, {20, b("Ш"_866), "G", "Г"},
      {26, b("Щ"_866), "H", "Х"}, {30, '5', "T", "Т"}};
  for (auto& r : rows) {
    EXPECT_EQ(MTK_TAB.madig[r.code], r.dig) << r.code;
    EXPECT_EQ(MTK_TAB.malat[r.code], uint8_t(r.lat[0])) << r.code;
    EXPECT_EQ(MTK_TAB.marus[r.code], b(cp866::from_utf8(r.rus).c_str())) << r.code;
  }
  // One base reaches all four tables in order.
  const uint8_t* base = reinterpret_cast<const uint8_t*>(&MTK_TAB);
  EXPECT_EQ(base[0x7B - 0x20], 252);
  EXPECT_EQ(base[96 + 2], '1');
  EXPECT_EQ(base[128 + 2], 'Q');
  EXPECT_EQ(base[160 + 2], b("Я"_866));
}

TEST(Mtk2, SystemBytesBecomeCodes) {
  uint8_t reg = REG_LAT;
  struct { int raw, code; } v[] = {{0x7B, 252}, {0x44, 204}, {0x4B, 245}, {0x4A, 246},
                                   {0x7C, 251}, {0x7A, 240}, {0x7D, 241}, {0x20, 243},
                                   {0x4E, 0},   {0x30, 0},   {0x6A, 16},  {0x7F, 242}};
  for (auto& x : v) EXPECT_EQ(mtk2_ascii(uint8_t(x.raw), reg), x.code) << std::hex << x.raw;
  EXPECT_EQ(reg, REG_LAT);
  EXPECT_EQ(mtk2_ascii(0x85, reg), 0);  // outside the table
}

TEST(Mtk2, SendShiftsOnlyWhenTheRegisterChanges) {
  uint8_t reg = REG_UNKNOWN;
  EXPECT_EQ(send("A1B", reg), (std::vector<int>{0, 7, 4, 2, 0, 12}));
  reg = REG_UNKNOWN;
  EXPECT_EQ(send("АБ"_866, reg), (std::vector<int>{31, 7, 12}));
  EXPECT_EQ(send("Ч"_866, reg), (std::vector<int>{4, 21}));  // the far end prints 4
  EXPECT_EQ(reg, REG_DIG);
  EXPECT_EQ(send("ч_ ъ"_866, reg), (std::vector<int>{21, 7, 27, 11}));
  EXPECT_EQ(send("ab"_866, reg), (std::vector<int>{0, 7, 12}));  // small letters as capitals
  // Who are you: code 13 with no shift, register unchanged.
  EXPECT_EQ(send("\xF7", reg), (std::vector<int>{13}));
  EXPECT_EQ(reg, REG_LAT);
  // A marker sets the register and goes as its shift.
  EXPECT_EQ(send("\xFA", reg), (std::vector<int>{31}));
  EXPECT_EQ(reg, REG_RUS);
  // System codes go as raw bytes, in any register.
  EXPECT_EQ(send("\xF5\xF6\xFC\x11\xD4", reg), (std::vector<int>{0x4B, 0x4A, 0x7B, 0x61, 4, 11}));
  // Characters the code cannot carry give nothing.
  EXPECT_EQ(send("!*@{\x01\xFF", reg), (std::vector<int>{}));
  EXPECT_EQ(reg, REG_DIG);
}

TEST(Mtk2, EveryCharacterThatCanBeSentComesBackAsItself) {
  // Walk the transmit table: the bytes that cannot be sent are exactly the
  // listed ones, and every letter or figure survives a round trip.
  std::set<int> cannot;
  for (int c = 0; c <= 9; ++c) cannot.insert(c);
  for (int c : {0x0B, 0x0C, 0x0E, 0x0F, 0x2A, 0x3B, 0x3C, 0x3E, 0x40, 0x60, 0x7B, 0x7E, 0x7F,
                0xB2, 0xDF, 0xF4, 0xFB, 0xFD, 0xFE, 0xFF})
    cannot.insert(c);
  for (int c = 0x1A; c <= 0x1F; ++c) cannot.insert(c);
  for (int c = 0x21; c <= 0x26; ++c) cannot.insert(c);
  for (int c = 0x5B; c <= 0x5E; ++c) cannot.insert(c);
  for (int ch = 0; ch < 256; ++ch) {
    EXPECT_EQ(am[ch].reg == REG_UNKNOWN, cannot.count(ch) == 1) << std::hex << ch;
    if (am[ch].reg == REG_UNKNOWN || am[ch].code >= 32 || am[ch].reg == 2) continue;
    uint8_t tx = REG_UNKNOWN, rx = REG_UNKNOWN, c[2];
    int n = ascii_mtk2(uint8_t(ch), c, tx);
    uint8_t got = 0;
    for (int i = 0; i < n; ++i) got = mtk2_ascii(c[i], rx);
    bool substitute = ch == 0xD4 || ch == '_' || (ch >= 'a' && ch <= 'z') ||
                      (ch >= 0xA0 && ch <= 0xAF) || (ch >= 0xE0 && ch <= 0xEF) ||
                      ch == b("Ч"_866) || ch == b("Ъ"_866);
    if (!substitute) {
      EXPECT_EQ(got, ch) << std::hex << ch;
    }
  }
}

TEST(Mtk2, CharacterTestsAndDisplaySubstitutes) {
  EXPECT_EQ(valid_ascii_p('\n'), 1);
  EXPECT_EQ(valid_ascii('\n'), 0);
  EXPECT_EQ(valid_ascii(0xF8), 0);
  EXPECT_EQ(valid_ascii('A'), 1);
  EXPECT_EQ(valid_ascii_p(0xF5), 0);  // a system code, not a line code
  EXPECT_EQ(valid_ascii_p('!'), 0);
  EXPECT_EQ(ascii_displ_mtk('\n'), 0xF0);
  EXPECT_EQ(ascii_displ_mtk(0x13), '3');
  EXPECT_EQ(ascii_displ_mtk('Q'), 'Q');
  EXPECT_EQ(ascii_screen('\n'), 0xF7);
  EXPECT_EQ(ascii_screen(0xF7), '#');
  EXPECT_EQ(ascii_screen('x'), 'x');

  uint8_t reg = REG_LAT;
  EXPECT_EQ(get_new_REG(0, 'A', reg), 0);
  EXPECT_EQ(get_new_REG(0, '1', reg), 0xF8);
  EXPECT_EQ(get_new_REG(0, ' ', reg), 0);
  EXPECT_EQ(reg, REG_LAT);  // only an emulated line's register moves
}
