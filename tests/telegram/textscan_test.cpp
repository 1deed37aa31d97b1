// Text scanning: the end and start signals in each register, by both
// rules, searches and copies in memory and in the line's buffer, and the
// country of an index written in a text.
#include <cstring>

#include "telegram/tariff_fixture.h"
#include "telegram/telegram.h"
#include "telegram/textscan.h"

namespace {

using TextScan = Tariffs;

std::string cp(const std::string& utf8) { return cp866::from_utf8(utf8); }

TEST_F(TextScan, EndAndStartSignalsInEachRegister) {
  struct Case {
    std::string text;
    int end;    // rule A, in the line's buffer
    int len;    // rule B, in memory
  };
  const Case cases[] = {
      {"ТЕКСТ NNNN ", 1, 6},
      {"ТЕКСТ НННН ", 1, 6},
      {"ТЕКСТ ,,,, ", 1, 6},
      {"ТЕКСТ NNNNN ", 1, 12},     // five: rule A finds it, rule B does not
      {"ТЕКСТ NNNN\r\n", 0, 6},    // a line end is no blank for rule A
      {"ТЕКСТ NNНН ", 0, 11},      // mixed registers
      {"АБВГД ННHН", 0, 10},
      {"АБВГД НННН", 0, 6},        // the text ends in the signal
  };
  for (const Case& c : cases) {
    const std::string text = cp(c.text);
    t_tarif trf{};
    in_buffer(text, trf, 0);
    EXPECT_EQ(find_text_end(0, int(text.size())), c.end) << cp866::to_utf8(text);
    EXPECT_EQ(find_mem_text_end(text.c_str()), c.len) << cp866::to_utf8(text);
  }
  const std::string starts[] = {cp("ЗЦЗЦ 123"), "XZCZCX", "  +:+: 12"};
  for (const std::string& s : starts) {
    t_tarif trf{};
    in_buffer(s, trf, 0);
    EXPECT_EQ(find_text_ZCZC(0, int(s.size())), 1) << s;
  }
  t_tarif trf{};
  in_buffer("ZCZ\r\nC ZCXC", trf, 0);
  EXPECT_EQ(find_text_ZCZC(0, 11), 0);
  EXPECT_EQ(find_text_ZCZC(0, 3), 0);
}

TEST_F(TextScan, SearchesAndCopies) {
  EXPECT_STREQ(find_char("AB= \r\n CD", '='), "CD");
  EXPECT_STREQ(find_char_reg("AB= \xF8\xF9 CD", '='), "CD");
  EXPECT_STREQ(find_char("AB= \xF8" "CD", '='), "\xF8" "CD");
  EXPECT_STREQ(find_char_st("AB= CD", '='), " CD");
  EXPECT_EQ(find_char("ABCD", '='), nullptr);
  EXPECT_EQ(find_char_st(nullptr, '='), nullptr);
  EXPECT_EQ(dl_adr_comm("A=B=C", '=', 2), 4);
  EXPECT_EQ(dl_adr_comm("A=B=C", '=', 3), 0);
  char s[32] = "X";
  copy_char_buf(s, "=AB=CD=EF", 32, '=', 2);  // the first byte is never counted
  EXPECT_STREQ(s, "X=AB=CD");
  std::strcpy(s, "");
  copy_char_buf(s, "ABCDEFGH", 5, '=', 1);
  EXPECT_STREQ(s, "ABCD");

  t_tarif trf{};
  in_buffer("AB=CD=EF\x1b", trf, 0);
  EXPECT_EQ(dl_adr_comm_d(0, '=', 2, 9, 0), 5);
  EXPECT_EQ(dl_adr_comm_d(0, '=', 3, 9, 0), 0);
  std::strcpy(s, ">");
  copy_d_m(3, s, 4);
  EXPECT_STREQ(s, ">CD=E");
  EXPECT_EQ(find_char_bl(9, '='), 9);
  std::strcpy(s, "");
  copy_d_m(0, s, 9);
  EXPECT_STREQ(s, "AB?CD?EF\x1b");
}

TEST_F(TextScan, CountryOfTheIndexInAText) {
  put_countries(countries);
  count_st();
  EXPECT_EQ(tx_give_country(cp("МИНСК (220123) ИВАНОВУ").c_str()), 3);
  EXPECT_EQ(tx_give_country(cp("МОСКВА (100)").c_str()), 1);
  EXPECT_EQ(tx_give_country("(22A123)"), 0);  // two digits and a letter
  EXPECT_EQ(tx_give_country("(000123)"), 0);
  EXPECT_EQ(tx_give_country("(999123)"), 0);  // not in the table
  EXPECT_EQ(tx_give_country("220123"), 0);
  EXPECT_EQ(tx_give_country(nullptr), 0);
}

}  // namespace
