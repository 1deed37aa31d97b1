// Telegraph code conversion: the vectors of the code tables, register
// handling on both sides, and the transmit table walked against its rules.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "console/glyphs.h"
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

TEST(Mtk2, EveryTableEntryAsPublished) {
  // The whole receive side: each code's character in figures, Latin and
  // Russian (markers, LF, CR and blank in every register).
  const std::string dig = std::string("\xF9(17\xF8") + "Ю"_866 + "2-/" + "Э"_866 + "6'?\xF7+3=:08" +
                          "Ш"_866 + "4)\n.," + "Щ"_866 + " 9\r5\xFA";
  const std::string lat = "\xF9KQU\xF8JWAXFYSBDZEVCPIGRL\nMNH O\rT\xFA";
  const std::string rus = std::string("\xF9") + "КЯУ"_866 + "\xF8" + "ЙВАЬФЫСБДЗЕЖЦПИГРЛ"_866 + "\n" +
                          "МНХ"_866 + " " + "О"_866 + "\r" + "Т"_866 + "\xFA";
  ASSERT_EQ(dig.size(), 32u);
  ASSERT_EQ(lat.size(), 32u);
  ASSERT_EQ(rus.size(), 32u);
  for (int c = 0; c < 32; ++c) {
    EXPECT_EQ(MTK_TAB.madig[c], uint8_t(dig[c])) << c;
    EXPECT_EQ(MTK_TAB.malat[c], uint8_t(lat[c])) << c;
    EXPECT_EQ(MTK_TAB.marus[c], uint8_t(rus[c])) << c;
  }
  // Raw board bytes 0x20-0x7F.
  const int sys[96] = {
      243, 0,   222, 218, 219, 220, 221, 214, 213, 15,  253, 255, 254, 14,  0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
      200, 201, 202, 203, 204, 205, 199, 200, 198, 206, 246, 245, 244, 217, 0,   182,
      180, 181, 183, 179, 176, 177, 206, 223, 196, 197, 210, 0,   184, 185, 186, 187,
      0,   17,  18,  19,  20,  21,  22,  23,  24,  25,  16,  0,   188, 189, 190, 191,
      192, 193, 194, 195, 124, 125, 96,  0,   211, 0,   240, 252, 251, 241, 243, 242};
  for (int i = 0; i < 96; ++i) EXPECT_EQ(MTK_TAB.masys[i], sys[i]) << std::hex << 0x20 + i;
  // System codes go out as raw board bytes in every register.
  struct { int ch, raw; } out[] = {
      {0x10, 0x6A}, {0x7C, 0x74}, {0x7D, 0x75}, {0xB0, 0x54}, {0xB1, 0x55}, {0xB3, 0x53},
      {0xB4, 0x50}, {0xB5, 0x51}, {0xB6, 0x4F}, {0xB7, 0x52}, {0xB8, 0x5C}, {0xB9, 0x5D},
      {0xBA, 0x5E}, {0xBB, 0x5F}, {0xC4, 0x58}, {0xC5, 0x59}, {0xC6, 0x48}, {0xC7, 0x46},
      {0xCE, 0x49}, {0xCF, 0x4C}, {0xD0, 0x4D}, {0xD1, 0x4E}, {0xD2, 0x5A}, {0xD3, 0x78},
      {0xD5, 0x28}, {0xD6, 0x27}, {0xD7, 0x2C}, {0xD8, 0x24}, {0xD9, 0x76}, {0xDA, 0x23},
      {0xDB, 0x24}, {0xDC, 0x25}, {0xDD, 0x26}, {0xDE, 0x22}, {0xF0, 0x29}, {0xF1, 0x2A},
      {0xF2, 0x2B}, {0xF3, 0x20}, {0xF5, 0x4B}, {0xF6, 0x4A}, {0xFC, 0x7B}};
  auto expect_raw = [](int ch, int raw) {
    EXPECT_EQ(am[ch].code, raw) << std::hex << ch;
    EXPECT_EQ(am[ch].reg, 2) << std::hex << ch;
  };
  for (auto& o : out) expect_raw(o.ch, o.raw);
  for (int i = 0; i < 9; ++i) expect_raw(0x11 + i, 0x61 + i);
  for (int i = 0; i < 8; ++i) expect_raw(0xBC + i, 0x6C + i);
  for (int i = 0; i < 6; ++i) expect_raw(0xC8 + i, 0x40 + i);
  // Display substitutes; every other byte shows itself.
  int disp[256] = {};
  disp[int('\n')] = 0xF0;
  disp[int('\r')] = 0x1B;
  for (int i = 0; i < 10; ++i) disp[0x10 + i] = '0' + i;
  for (auto [ch, d] : {std::pair{0xF0, 0xB1}, {0xF5, 0xFB}, {0xF7, '#'}, {0xF8, 0x18},
                       {0xF9, 0x19}, {0xFA, 0x12}, {0xFB, 0xF1}, {0xFC, 0xFC}, {0xFD, 0x13},
                       {0xFF, 0x14}})
    disp[ch] = d;
  for (int ch = 0; ch < 256; ++ch) EXPECT_EQ(displ_mtk_rs[ch], disp[ch]) << std::hex << ch;
}
