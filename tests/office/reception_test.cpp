// The reception of a duplex office on the real kernel, the office's far end
// typing into the emulated board: start and end signals in the three
// registers, what is stored (passport and text), the limits, the
// distortion rate, crypt texts, blocked lines, the answers of the header
// check, and the text sized for what is written into it.
#include <gtest/gtest.h>

#include "office/office_fixture.h"

namespace {

using zuvtest::FarEnd;

TEST_F(OfficeLine, ATelegramInEachRegisterIsStoredWithItsPassportAndText) {
  struct Case {
    const char* start;
    const char* end;
  };
  // The office's teleprinter in each register: the shift comes with the
  // first character.
  const Case cases[] = {{"ЗЦЗЦ", "НННН  "}, {"ZCZC", "NNNN  "}, {"+:+:", ",,,,  "}};
  office([&] {
    wait_s(2);  // the office process has started
    FarEnd f;
    ASSERT_TRUE(f.dial(port(LINE)));
    wait_s(1);
    EXPECT_NE(f.take().find(zuvtest::RAW_ANSWERED), std::string::npos) << "the call is answered";
    open_link(f);
    EXPECT_EQ(TABLIN[LINE].state_line, S_PB);
    EXPECT_EQ(si(), (std::vector<std::string>{"10 0"}));
    int number = 1;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.start);
      char h[32];
      std::snprintf(h, sizeof h, " %03d П 200123\n", number);
      f.type(std::string(c.start) + h + "МОСКВА ИВАНОВУ ТЕКСТ\n" + c.end);
      wait_s(2);
      const std::vector<uint32_t> q = waiting(20);
      ASSERT_EQ(q.size(), size_t(number));
      const uint32_t slot = q.back();
      const t_pascom p = stored_passport(slot);
      const std::string text = stored_text(slot);
      EXPECT_EQ(text.substr(0, 4), "ЗЦЗЦ"_866) << u8(text);
      EXPECT_NE(text.find("МОСКВА ИВАНОВУ ТЕКСТ"_866), std::string::npos) << u8(text);
      EXPECT_EQ(text.substr(text.size() - 6), cp866::from_utf8(c.end)) << "the end signal as received";
      EXPECT_EQ(p.ncom_rec, number);
      EXPECT_EQ(p.ln_rec, LINE);
      EXPECT_EQ(p.nnapr_rc, 30);
      EXPECT_EQ(p.route, 200);
      EXPECT_EQ(p.index, 123);
      EXPECT_EQ(p.prt, 3);
      EXPECT_EQ(p.ctg, 4);
      EXPECT_EQ(p.type, 0);
      EXPECT_EQ(p.schem, 0);
      EXPECT_EQ(p.size, stored_text(slot).size());
      EXPECT_STREQ(p.kas_num, "123456/03");
      EXPECT_EQ(TABLIN[LINE].count_rc, number);
      EXPECT_TRUE(si().empty()) << "an ordinary telegram gets no answer";
      ++number;
    }
    // The stored text: preamble, intitle line, then the text as received
    // with its register shifts.
    EXPECT_EQ(stored_text(waiting(20).front()),
              "ЗЦЗЦ "_866 + std::string("\xF8") + "001 П200 123 1\r\n(123 123456/03 0001 1000 21.12)\r\n\n\n"_866 +
                  "\xFA" + "МОСКВА ИВАНОВУ ТЕКСТ\r\nНННН  "_866);
  });
}

}  // namespace
