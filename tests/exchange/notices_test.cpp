// The delivery notices on the real store: the notice of delivery built
// from the delivered text (its answer-back mark in each spelling, or the
// reference in parentheses), its golden text, the journal entry in place
// of a notice, the readers of the notice's address, and the notice of
// reception to the notification direction. Position 2 of direction 30
// (654321/03) is the running line; direction 40 serves 123500 of the
// subscriber network, direction 10 123900 of the centre's own; the clock
// stands at 21.12.26, 10:05.
#include <cstring>

#include "exchange/exchange.h"
#include "exchange/notices.h"
#include "platform/clock.h"
#include "store/passport.h"
#include "telegram/typed_fixture.h"

namespace {

class Notices : public TypedTelegram {
 protected:
  void SetUp() override {
    TypedTelegram::SetUp();
    plat::use_sim_clock(plat::WallTime{2026, 12, 21, 10, 5, 0, 0});
    time_read_dos();
    AT_ROUTE_LOC[0] = 123;  // the subscriber network's numbers of this centre
    pass.unic = 4711;
    pass.YB = 1;
    pass.ln_tr = LINE;
    pass.ncom_tr = 17;
    std::strcpy(pass.auto_ans_rec, "\r\n\xF8" "02 123456/01 \xFA\x87\x93\x82\xF9");
    std::strcpy(pass.auto_ans_tr, "\r\n\xF8" "02 123500 \xFA\x92\x85\x91\x92\xF9  ");
  }
  void TearDown() override {
    AT_ROUTE_LOC[0] = 0;
    plat::use_real_clock();
    TypedTelegram::TearDown();
  }
  // The delivered text (UTF-8) with the mark bytes `mark` before the
  // recipient's answer-back.
  void deliver(const std::string& mark, const std::string& after = " 02 123500 ТЕСТ") {
    const std::string t = cp866::from_utf8("ЗЦЗЦ 001 123 500 1\r\n(123 123900/01 0005 1005 21.12)\r\nМОСКВА ") +
                          mark + cp866::from_utf8(after + "=ТЕКСТ=ПОДПИСЬ");
    pass.size = uint16_t(t.size());
    at_message_YB(t.c_str(), &pass);
  }
  t_pascom pass{};
};

// Each spelling of the answer-back mark addresses the notice to the
// number behind it on the subscriber network (direction 40) and keeps
// what follows the mark as the answer-back of reception.
TEST_F(Notices, EachSpellingOfTheAnswerBackMarkAddressesTheSubscriber) {
  const char* const marks[] = {
      "A/O",                      // Latin
      "A/\x8E",                   // Latin A, Cyrillic О
      "\x80/\x8E",                // Cyrillic
      "\x80/O",                   // Cyrillic А, Latin O
      "\x80\xF9/\xFA\x8E",        // with the Latin and Russian shifts
      "\x80\xF8/\xFA\x8E",        // with the figures and Russian shifts
  };
  for (const char* m : marks) {
    SCOPED_TRACE(cp866::to_utf8(m));
    const size_t before = list(40, 0, 2).size();
    deliver(m);
    ASSERT_EQ(list(40, 0, 2).size(), before + 1);
    const t_pascom n = stored_passport(list(40, 0, 2).back());
    EXPECT_EQ(n.type_net, net_AT);
    EXPECT_EQ(n.route, 123);
    EXPECT_EQ(n.index, 500);
    EXPECT_EQ(n.ctg, 5);
    EXPECT_EQ(n.prt, 2);
    EXPECT_EQ(std::string(pass.auto_ans_rec), cp866::from_utf8(" 02 123500 ТЕСТ=ТЕКСТ").substr(0, 20));
  }
}

// The whole notice, byte for byte: the answer-backs without their line
// ends, the reference, the time, the centre and the transmitting point.
TEST_F(Notices, TheNoticeOfDeliveryGolden) {
  deliver("\x80/\x8E");
  ASSERT_EQ(list(40, 0, 2).size(), 1u);
  const std::string got = stored_text(list(40, 0, 2)[0]);
  const std::string golden = cp866::from_utf8("ЗЦЗЦ ") + "\xF8" + cp866::from_utf8("001 С02 123 500 1\r\n"
                             "(123 123940/01 0001 1005 21.12)\r\n\n"
                             "ВАША ТЕЛЕГРАММА A/O  02 123500 ТЕСТ=ТЕКС \n\r"
                                            "(123 123900/01 0005 1005 21.12"
                                            "=\r\nПЕРЕДАНА НА А/О ") +
                           "\xF8" "02 123500 \xFA" + cp866::from_utf8("ТЕСТ") + "\xF9  " +
                           cp866::from_utf8("1005 21.12\r\nЗУВ-А 123 654321/03 0017 =  НННН  ");
  EXPECT_EQ(got, golden) << u8(got);
}

// Without a mark the reference gives the number on network 0; without
// parentheses there is no notice; an indexed telegram gets a journal entry.
TEST_F(Notices, TheReferenceTheMissingParenthesesAndTheJournalEntry) {
  const std::string ref = cp866::from_utf8("ЗЦЗЦ 001\r\n(123 123900/01 0005 1005 21.12)\r\nТЕКСТ=");
  pass.size = uint16_t(ref.size());
  at_message_YB(ref.c_str(), &pass);
  ASSERT_EQ(list(10, 0, 2).size(), 1u);
  const t_pascom n = stored_passport(list(10, 0, 2)[0]);
  EXPECT_EQ(n.type_net, net_KC);
  EXPECT_EQ(n.route * 1000 + n.index, 123900);

  const std::string none = cp866::from_utf8("ЗЦЗЦ 001\r\n123 123900/01 0005 1005 21.12\r\nТЕКСТ=");
  pass.size = uint16_t(none.size());
  at_message_YB(none.c_str(), &pass);
  EXPECT_EQ(list(10, 0, 2).size(), 1u) << "no parentheses: no notice";

  STB_ROUTE* was = STB_KCC;
  STB_KCC = TB_NAPR[30];
  pass.t_ind = 1;
  at_message_YB(ref.c_str(), &pass);
  EXPECT_EQ(list(10, 0, 2).size(), 1u) << "no notice";
  ASSERT_EQ(list(30, 0, 3).size(), 1u) << "the journal entry";
  EXPECT_EQ(u8(stored_text(list(30, 0, 3)[0])).rfind("СООБЩЕНИЕ ОБ УВЕДОМЛЕНИИ", 0), 0u);
  STB_KCC = was;
}

TEST(NoticeAddress, TheNumberBehindAMarkAndInAReference) {
  struct Case {
    const char* text;
    int32_t number;
  } cases[] = {
      {" 123456 ТЕСТ", 123456},
      {" 12 345678", 345678},        // two digits, then six
      {" 1234 56", 56},              // four digits, then two: the two alone
      {" ТЕСТ", 0},
      {"                   123456", 0},  // beyond 20 characters
  };
  for (const Case& c : cases) EXPECT_EQ(find_nmb_ao(c.text), c.number) << c.text;
  EXPECT_EQ(findroin("(123 123900/01", 14), 123900);
  EXPECT_EQ(findroin("(123123900/01", 13), 0);
}

// The notice of reception: the sender's answer-back, the unique number,
// date and time, and the telegram from its third character up to its
// second "=", to the direction of the notification index.
TEST_F(Notices, TheNoticeOfReceptionGoesToTheNotificationIndex) {
  std::strcpy(reinterpret_cast<char*>(pass.data_give), "ABONENT 123456");
  const int32_t was = ROUTE_YB;
  ROUTE_YB = 123900;
  form_mess_YB_AT(&pass, cp866::from_utf8("ЗЦЗЦ 001\r\nМОСКВА=ТЕКСТ=ПОДПИСЬ").c_str());
  ROUTE_YB = was;
  ASSERT_EQ(list(10, 0, 3).size(), 1u);
  EXPECT_EQ(u8(stored_text(list(10, 0, 3)[0])),
            "СООБЩЕНИЕ ОБ УВЕДОМЛЕНИИ\n\rABONENT 123456 00004711  21.12.26 10.05\r\n\r\nЗЦ 001\r\nМОСКВА=ТЕКСТ\r\n"
            "\r\nНННН  ");
}

}  // namespace
