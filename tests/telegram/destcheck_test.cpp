// Sender data and destination numbers of typed telegrams as tables of
// inputs on an ordinary and on a telephone-acceptance position: accepted,
// refused with their message codes, the number section as it is kept, and
// an advance series opened, carried and closed.
#include "telegram/destcheck.h"

#include "telegram/typed_fixture.h"

namespace {

class Destinations : public TypedTelegram {
 protected:
  void SetUp() override {
    TypedTelegram::SetUp();
    // The demo set has no advance and no sender-data kinds: ДЛ becomes the
    // advance account (3), ПП the kind that takes sender data (4), ХЗ a
    // kind of the tariff table (6).
    TABCOD[mark("ДЛ")].kassa = 3;
    TABCOD[mark("ПП")].kassa = 4;
    TABCOD[mark("ХЗ")].kassa = 6;
  }
};

TEST_F(Destinations, SenderDataByThePaymentKind) {
  struct Case {
    const char* input;
    bool telephone, series;
    int result;
  };
  const Case cases[] = {
      {"?ДЛ+АДРЕС=ТЕКСТ", false, false, 3},  // advance without the account
      {"?ДЛ+АДРЕС=ТЕКСТ", false, true, 0},   // ... in an open series
      {"+12345?ДЛ+АДРЕС=ТЕКСТ", false, false, 0},
      {"+ИВАНОВ 12345?ДЛ+АДРЕС=ТЕКСТ", false, false, 3},
      {"+12-345?ДЛ+АДРЕС=ТЕКСТ", false, false, 3},
      {"+12345+АДРЕС=ТЕКСТ", false, false, 18},  // kassa 2: not advance
      {"+12345?ПП+АДРЕС=ТЕКСТ", false, false, 0},  // kassa 4 takes sender data
      {"?ХЗ+АДРЕС=ТЕКСТ", false, true, 10},      // series still open
      {"?ХЗ ЗЗ+АДРЕС=ТЕКСТ", false, true, 0},
      {"АДРЕС=ТЕКСТ", false, true, 0},
      {"АДРЕС=ТЕКСТ", false, false, 0},
      {"+123-45-67+АДРЕС=ТЕКСТ", true, false, 0},
      {"+ИВАНОВ+АДРЕС=ТЕКСТ", true, false, 3},
      {"АДРЕС=ТЕКСТ", true, false, 3},
      {"АДРЕС=ТЕКСТ", true, true, 0},
  };
  for (const Case& c : cases) {
    d().type_line = c.telephone ? tln_RT : tln_RKG;
    l.sign_ss = c.series;
    ASSERT_EQ(type(c.input), 0) << c.input;
    EXPECT_EQ(analiz_series(), c.result) << c.input << (c.telephone ? " by telephone" : "");
  }
}

TEST_F(Destinations, NumbersByTheirFormAndWhereTheyLead) {
  struct Case {
    const char* input;
    int result;
    const char* kept;  // the number section afterwards
  };
  const Case cases[] = {
      {"АДРЕС=ТЕКСТ'123456   ", 0, "123456"},
      {"АДРЕС=ТЕКСТ'123456-", 0, "123456-"},
      {"АДРЕС=ТЕКСТ'123456 789012", 0, ""},  // a second word: dropped
      {"АДРЕС=ТЕКСТ'12345", 0, ""},
      {"АДРЕС=ТЕКСТ'12345A", 0, ""},
      {"?СЦ001+АДРЕС=ТЕКСТ'123456 789012", 12, nullptr},
      {"?СЦ001+АДРЕС=ТЕКСТ'12345", 12, nullptr},
      {"?СЦ001+АДРЕС=ТЕКСТ'123456", 12, nullptr},  // a scheme to the centre's own route
      {"?СЦ001+АДРЕС=ТЕКСТ'200100", 0, "200100"},
      {"?СЦ001+АДРЕС=ТЕКСТ", 0, ""},
      {"?РР+АДРЕС=ТЕКСТ", 4, ""},
      {"?РР+АДРЕС=ТЕКСТ'999999", 12, nullptr},  // no route to centre 999
      {"?РР+АДРЕС=ТЕКСТ'200100", 0, "200100"},
      {"?РР+АДРЕС=ТЕКСТ'200100-", 0, "200100-"},  // the subscriber network, by its trunk
      {"?РР+АДРЕС=ТЕКСТ'123500", 12, nullptr},    // a subscriber index typed without "-"
      {"?ВП+АДРЕС=ТЕКСТ'999999", 12, nullptr},
      {"АДРЕС=ТЕКСТ'999999", 0, "999999"},  // an ordinary telegram goes to routing as typed
      {"АДРЕС=ТЕКСТ'123700", 17, nullptr},  // an index of the enquiry service
      {"?СЗ+АДРЕС=ТЕКСТ'123700", 0, "123700"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(type(c.input), 0) << c.input;
    EXPECT_EQ(analiz_nabor(), c.result) << c.input;
    if (c.kept) {
      EXPECT_EQ(section(l.nab, l.dl_nab), c.kept) << c.input;
    }
  }

  // A position that must always be given a number, and crypt mode.
  d().sign_nabor = 1;
  type("АДРЕС=ТЕКСТ");
  EXPECT_EQ(analiz_nabor(), 4);
  type("?СЗ+АДРЕС=ТЕКСТ");
  EXPECT_EQ(analiz_nabor(), 0);
  type("?СЦ001+АДРЕС=ТЕКСТ");
  EXPECT_EQ(analiz_nabor(), 0);
  d().sign_nabor = 0;
  type("АДРЕС=ТЕКСТ");
  l.kript = 1;
  EXPECT_EQ(analiz_nabor(), 4);
  l.kript = 0;

  // Telephone acceptance: a second number is the customer's telephone.
  d().type_line = tln_RT;
  type("АДРЕС=ТЕКСТ'123456 654321");
  EXPECT_EQ(analiz_nabor(), 0);
  EXPECT_EQ(section(l.nab, l.dl_nab), "123456");
  EXPECT_EQ(l.tel_number, 654321);
  for (const char* bad : {"АДРЕС=ТЕКСТ'123456 65432", "АДРЕС=ТЕКСТ'123456 654321 1"}) {
    type(bad);
    EXPECT_EQ(analiz_nabor(), 0) << bad;
    EXPECT_EQ(l.dl_nab, 0) << bad;
  }
}

TEST_F(Destinations, AnAdvanceSeriesCarriesItsSenderData) {
  // The first telegram ends with ":": the series opens with its account.
  ASSERT_EQ(type("+12345 ПЕТРОВ?ДЛ+АДРЕС=ТЕКСТ'123456"), 0);
  l.sign_end = 0;
  EXPECT_EQ(analiz_series(), 0);
  form_data_give();
  put_series();
  EXPECT_TRUE(l.sign_ss);
  EXPECT_EQ(u8(l.data_give), "12345 ПЕТРОВ");
  EXPECT_EQ(l.qdata, 12);
  // The next one without sender data passes and keeps them; ended with the
  // end key it closes the series.
  ASSERT_EQ(type("?ДЛ+АДРЕС=ТЕКСТ'123456"), 0);
  EXPECT_EQ(analiz_series(), 0);
  form_data_give();
  EXPECT_EQ(u8(l.data_give), "12345 ПЕТРОВ");
  put_series();
  EXPECT_FALSE(l.sign_ss);
  EXPECT_EQ(analiz_series(), 3);
  // A telegram with ЗЗ leaves a series open; a non-advance one never opens one.
  l.sign_ss = TRUE;
  ASSERT_EQ(type("?ХЗ ЗЗ+АДРЕС=ТЕКСТ"), 0);
  put_series();
  EXPECT_TRUE(l.sign_ss);
  l.sign_ss = FALSE;
  ASSERT_EQ(type("+12345?ПП+АДРЕС=ТЕКСТ"), 0);
  l.sign_end = 0;
  put_series();
  EXPECT_FALSE(l.sign_ss);

  // At most 139 bytes of a long sender section are kept.
  ASSERT_EQ(type("+" + std::string(200, '7') + "?ДЛ+АДРЕС=ТЕКСТ"), 0);
  form_data_give();
  EXPECT_EQ(std::string(l.data_give), std::string(139, '7'));
  EXPECT_EQ(l.qdata, 139);
}

}  // namespace
