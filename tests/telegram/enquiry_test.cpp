// Directives of enquiry telegrams (the mark СЗ) as a table of typed texts
// in the year 2026 of the test's clock: each word rule, the word counts of
// both directives, and the "КТ" directive's mark on the line.
#include "telegram/enquiry.h"

#include "telegram/typed_fixture.h"

namespace {

using Enquiries = TypedTelegram;

TEST_F(Enquiries, DirectivesByTheirForm) {
  struct Case {
    const char* text;
    int result;
  };
  const Case cases[] = {
      {"СТ 12-345 АВАНС 1 05.03.2026", 0},
      {"СТ  12345\r\nКРЕДИТ 0   31.12.2025  ", 0},  // last year; blanks and line ends between
      {"СТ 12-345 АВАНС 1 05.03.2024", 1},          // two years back
      {"СТ 12-345 АВАНС 1 05.03.2027", 1},
      {"СТ 12-345 АВАНС 1", 1},                     // three words
      {"СТ 12-345 АВАНС 1 05.03.2026 7", 1},        // five
      {"СТ --- АВАНС 1 05.03.2026", 1},             // an account needs a digit
      {"СТ 12A45 АВАНС 1 05.03.2026", 1},
      {"СТ 12-345 ДОЛГ 1 05.03.2026", 1},
      {"СТ 12-345 АВАНС 3 05.03.2026", 1},
      {"СТ 12-345 АВАНС 12 05.03.2026", 1},
      {"СТ 12-345 АВАНС 1 32.03.2026", 1},
      {"СТ 12-345 АВАНС 1 05.13.2026", 1},
      {"СТ 12-345 АВАНС 1 00.03.2026", 1},
      {"СТ 12-345 АВАНС 1 5.3.2026", 1},
      {"СТ 12-345 АВАНС 1 05-03-2026", 1},
      {"КТ 1 2 3", 0},
      {"КТ 12345678", 0},
      {"КТ 1 2 3 4 5 6 7 8 9 10", 0},
      {"КТ 1 2 3 4 5 6 7 8 9 10 11", 1},
      {"КТ 0", 1},
      {"КТ 00", 1},
      {"КТ 123456789", 1},
      {"КТ 12 ДВА", 1},
      {"КТ", 1},     // the directive alone
      {"КТ   ", 1},
      {"ЗТ 1 2 3", 1},
      {"СТАРТ 1 2", 1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(type(std::string("?СЗ+") + c.text), 0) << c.text;
    EXPECT_EQ(analiz_asy(), c.result) << c.text;
  }
}

TEST_F(Enquiries, OnlyTheMarkMakesAnEnquiryAndKtMarksTheLine) {
  ASSERT_EQ(type("?СР+СТ 1"), 0);
  EXPECT_EQ(analiz_asy(), 0) << "no mark СЗ: whatever the first word";
  EXPECT_FALSE(l.sign_ASY_KW);
  ASSERT_EQ(type("?СЗ+КТ 1 2 3"), 0);
  EXPECT_EQ(analiz_asy(), 0);
  EXPECT_TRUE(l.sign_ASY_KW);
  ASSERT_EQ(type("?СЗ+СТ 12-345 АВАНС 1 05.03.2026"), 0);
  EXPECT_FALSE(l.sign_ASY_KW) << "every input starts without it";
  EXPECT_EQ(analiz_asy(), 0);
  EXPECT_FALSE(l.sign_ASY_KW);
}

}  // namespace
