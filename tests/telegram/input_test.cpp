// Operator input: the format parser and the command analysis as tables of
// typed inputs, and the word readers.
#include <cstring>

#include "telegram/input.h"
#include "telegram/textscan.h"
#include "telegram/tariff_fixture.h"

namespace {

// The line's areas hold CP866, one byte to a letter, so the places and lengths the parser records
// count letters.
std::string cp(const std::string& utf8) { return cp866::from_utf8(utf8); }

using Input = OperatorLine;

TEST_F(Input, FormatOfTypedInputs) {
  struct Case {
    const char* input;
    int result;
    const char *dan, *cod, *text, *nab;
  };
  // The second row shows the full form: "+" opens the data, "?" the marks, the next "+" the text
  // and the apostrophe the last section. Separators in another order, or an empty text, give 1. A
  // start signal in either alphabet gives 19, an end signal 16, and 16 wins when both are present.
  const Case cases[] = {
      {"МОСКВА ИВАНОВУ=ТЕКСТ", 0, "", "", "МОСКВА ИВАНОВУ=ТЕКСТ", ""},
      {"+123 45?СР УВ+МОСКВА=ТЕКСТ'0123", 0, "123 45", "СР УВ", "МОСКВА=ТЕКСТ", "0123"},
      {"+ДАННЫЕ+МОСКВА=ТЕКСТ", 0, "ДАННЫЕ", "", "МОСКВА=ТЕКСТ", ""},
      {"?\r\n  СР+ \r\nМОСКВА=Т", 0, "", "СР", "МОСКВА=Т", ""},  // sections trimmed
      {"  \r\n ", 1, "", "", "", ""},
      {"+ДАННЫЕ'123", 1, "", "", "", ""},
      {"?СР?МОСКВА", 1, "", "", "", ""},
      {"?СР", 1, "", "", "", ""},
      {"МОСКВА=ТЕКСТ?", 1, "", "", "", ""},
      {"МОСКВА=ТЕКСТ'12+3", 1, "", "", "", ""},
      {"'0123", 1, "", "", "", ""},
      {"?СР+   ", 1, "", "", "", ""},
      {"МОСКВА=ТЕКСТ НННН  ", 16, "", "", "", ""},
      {"МОСКВА=ТЕКСТ ННН ", 0, "", "", "МОСКВА=ТЕКСТ ННН ", ""},
      {"МОСКВА=ТЕКСТ NNNN", 0, "", "", "МОСКВА=ТЕКСТ NNNN", ""},
      {"МОСКВА=ZCZC ТЕКСТ", 19, "", "", "", ""},
      {"ЗЦЗЦ МОСКВА=ТЕКСТ", 19, "", "", "", ""},
      {"ЗЦЗЦ МОСКВА=ТЕКСТ НННН ", 16, "", "", "", ""},
      {"МОСКВА=+:+: ТЕКСТ", 1, "", "", "", ""},
  };
  for (const Case& c : cases) {
    type(cp(c.input));
    EXPECT_EQ(analiz_format(), c.result) << c.input;
    // A rejected input has no sections to compare; the empty strings in its row are only fillers.
    if (c.result != 0) continue;
    EXPECT_EQ(section(l.dan, l.dl_dan), c.dan) << c.input;
    EXPECT_EQ(section(l.cod, l.dl_cod), c.cod) << c.input;
    EXPECT_EQ(section(l.trf.text, l.trf.dl_text), c.text) << c.input;
    EXPECT_EQ(section(l.nab, l.dl_nab), c.nab) << c.input;
  }
  // This comes last because kript stays set on the line, and the rows above need it clear.
  l.kript = 1;  // a crypt input has a parser of its own
  type(cp("МОСКВА=ТЕКСТ"));
  EXPECT_NE(analiz_format(), 0);
}

TEST_F(Input, CommandsAreExactInputs) {
  struct Case {
    std::string input;
    int code;
  };
  // Length and characters have to fit exactly: one digit more or less, or a CR after the dash,
  // turns a command into code 7, which also stands for ordinary text and empty input. The number
  // 0000 has a code of its own, apart from 0001.
  const Case cases[] = {
      {"-0000", 1}, {"-0001", 3}, {"-00000", 7}, {"1234-", 2}, {"123-", 7},
      {"12345-", 7}, {"12А4-", 7}, {cp("КРПТ-"), 4}, {cp("КРПТ-\r"), 7}, {cp("-КРПТ"), 5},
      {cp("СТАРТ 0012-"), 6}, {cp("СТАРТ 12-"), 7}, {cp("МОСКВА=ТЕКСТ"), 7}, {"", 7},
  };
  for (const Case& c : cases) {
    type(c.input);
    EXPECT_EQ(analiz_comm(0), c.code) << cp866::to_utf8(c.input);
  }
  type(cp("СТАРТ 0012-"));
  // Only the side effect matters here: the number behind СТАРТ is left in qrem.
  analiz_comm(0);
  EXPECT_EQ(l.qrem, 12);
  EXPECT_TRUE(analiz_rkn("0007-"));
  EXPECT_FALSE(analiz_rkn("0000-"));
  EXPECT_FALSE(analiz_rkn("0007"));
  EXPECT_FALSE(analiz_rkn("00071"));
  EXPECT_FALSE(analiz_rkn("000A-"));
}

TEST_F(Input, ShiftOpensClosesAndComparesItsNumber) {
  l.kript = 1;
  // Leftovers of an earlier shift are planted first, to show that opening clears the sum and the
  // crypt state.
  sit.summa1 = 500;
  open_sit(0, "0042-");
  EXPECT_EQ(sit.num_sit, 42);
  EXPECT_EQ(sit.summa1, 0);
  EXPECT_EQ(l.kript, 0);
  type("-0042");
  EXPECT_TRUE(analiz_N_sit(0));
  type("-0043");
  EXPECT_FALSE(analiz_N_sit(0));
  // The comparisons above leave shift 42 open, so this first close has a shift to end.
  l.kript = 1;
  l.sign_ss = TRUE;
  close_sit(0);
  EXPECT_EQ(sit.num_sit, 0);
  EXPECT_EQ(l.kript, 0);
  EXPECT_FALSE(l.sign_ss);
  l.kript = 1;
  close_sit(0);  // no shift open: only the statistics are written
  EXPECT_EQ(l.kript, 1);
}

TEST_F(Input, AddressSeparatorOfTheTypedTelegram) {
  type(cp("МОСКВА ИВАНОВУ ТЕКСТ"));
  // The steps build on each other: analiz_format records where the text lies, and analiz_text and
  // equal work on that place.
  ASSERT_EQ(analiz_format(), 0);
  EXPECT_EQ(analiz_text(), 1);  // "ОШИБКА В ФОРМАТЕ"
  // With kassa 5 the same text passes without "="; the value 2 set afterwards brings the ordinary
  // rule back.
  l.trf.kassa = 5;
  EXPECT_EQ(analiz_text(), 0);
  l.trf.kassa = 2;
  type(cp("?СР+МОСКВА=ТЕКСТ=ПОДПИСЬ"));
  ASSERT_EQ(analiz_format(), 0);
  EXPECT_EQ(analiz_text(), 0);
  EXPECT_EQ(equal(), 1);
  EXPECT_EQ(section(l.equal, l.qequal), "ПОДПИСЬ");
  type(cp("МОСКВА=ТЕКСТ"));
  ASSERT_EQ(analiz_format(), 0);
  // The recorded place alone does not prove a second "=", so the return value has to be checked as
  // well.
  EXPECT_EQ(equal(), 0);  // one "=" only, its place still recorded
  EXPECT_EQ(section(l.equal, l.qequal), "ТЕКСТ");
}

TEST_F(Input, WordReaders) {
  // The area holds 23 bytes: letters at 0..19, blanks at 20 and 21, B at 22.
  type(std::string(20, 'A') + "  B");
  buf_kyr(0, 0, 0);
  char w[16];
  // A word is cut to the buffer less its closing zero, 15 of 20 letters. Reading stops there, so
  // the next call returns the other five.
  EXPECT_EQ(read_word(0, 23, w, 0), 15);
  EXPECT_EQ(buf_get_kyr(0, 0), 15);
  EXPECT_EQ(read_word(0, 8, w, 0), 5);
  EXPECT_STREQ(w, "AAAAA");
  int16_t off = -1;
  EXPECT_EQ(roll_blank(0, 3, &off, 0), 6);
  EXPECT_EQ(off, 2);
  EXPECT_EQ(read_word(0, 1, w, 0), 1);
  EXPECT_STREQ(w, "B");
  char m[8];
  EXPECT_EQ(read_word_mem("   \r\n", m, 8), nullptr);
  EXPECT_STREQ(m, "");
  // Here too the long word is split: seven letters fit into 8 bytes, and the returned pointer
  // stands at the eighth.
  const char* next = read_word_mem("  ABCDEFGHIJ KL", m, 8);
  EXPECT_STREQ(m, "ABCDEFG");
  EXPECT_STREQ(next, "HIJ KL");
  EXPECT_TRUE(mix_word("123456-", 7, 6, '-'));
  EXPECT_FALSE(mix_word("12345-6", 7, 6, '-'));
  EXPECT_FALSE(dig_ch_word("---", 3, '-'));
  EXPECT_TRUE(dig_ch_word("1-2", 3, '-'));
  // Zero length counts as all digits, so a caller that needs a number must check for emptiness
  // itself.
  EXPECT_TRUE(dig_word("", 0));
  EXPECT_FALSE(dig_word("12a", 3));
}

}  // namespace
