// The reception of a duplex office on the real kernel, the office's far end
// typing into the emulated board: start and end signals in the three
// registers, what is stored (passport and text), the limits, the
// distortion rate, crypt texts, blocked lines, the answers of the header
// check, and the text sized for what is written into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <fstream>

#include "office/office_fixture.h"
#include "store/schemes.h"
#include "tables/params.h"
#include "telegram/counters.h"
#include "telegram/country.h"
#include "telegram/tariff.h"

namespace {

using zuvtest::FarEnd;

// Scheme 17, one member taking two copies, in the scheme table while it
// lives.
struct Scheme17 {
  S_SXIND members[1] = {{200001, 2, 0, net_KC}};
  S_SXEM scheme{17, 1, members};
  S_SXEM* table[20] = {};
  Scheme17() {
    table[17] = &scheme;
    TB_SXEM = table;
    Q_SXEM = 20;
  }
  ~Scheme17() {
    TB_SXEM = nullptr;
    Q_SXEM = 0;
  }
  Scheme17(const Scheme17&) = delete;
  Scheme17& operator=(const Scheme17&) = delete;
};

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

// An office with its link open, typing telegrams: the script's body.
class OpenOffice : public OfficeLine {
 protected:
  void with_office(std::function<void(FarEnd&)> body) { with_link(std::move(body)); }
  // Types and lets the centre take it.
  static void send(FarEnd& f, const std::string& utf8) {
    f.type(utf8);
    wait_s(2);
  }
  static std::vector<std::string> none() { return {}; }
};

TEST_F(OpenOffice, NoiseAndHeadersHaveTheirLimits) {
  with_office([&](FarEnd& f) {
    send(f, std::string(30, 'W'));  // Latin noise: the shift and 30 letters
    send(f, std::string(29, 'W'));
    EXPECT_EQ(si(), none()) << "60 characters without a start signal are let be";
    send(f, "W");
    EXPECT_EQ(si(), (std::vector<std::string>{"6 4"}));
    // A header whose carriage return is the 61st character after the start
    // signal (blank, shift, 001, blank, shift, РВ, blank, shift, 200123:
    // 17, then 43 blanks): refused before it is checked (a rocket mark in
    // it would otherwise be read into the record).
    send(f, "ЗЦЗЦ 001 РВ 200123" + std::string(43, ' ') + "\nТЕКСТ\nНННН  ");
    EXPECT_EQ(si(), (std::vector<std::string>{"6 0"}));
    EXPECT_EQ(record().op.prt, 3) << "the header check did not run";
    send(f, telegram(1, "П", "200123", "ТЕКСТ"));
    EXPECT_EQ(waiting(20).size(), 1u);
    EXPECT_EQ(si(), none());
  });
}

TEST_F(OpenOffice, DistortionsByTheirRate) {
  with_office([&](FarEnd& f) {
    const std::string head = "ЗЦЗЦ 001 П 200123\n";
    const std::string hundred(100, 'W');
    // A distorted character within the first 300 of the text.
    send(f, head + hundred);
    f.send(std::string(1, zuvtest::RAW_DISTORTED));
    send(f, "\nНННН  ");
    EXPECT_EQ(si(), (std::vector<std::string>{"6 7"}));
    EXPECT_TRUE(waiting(20).empty());
    // One in 300 is tolerated, a second before the 600th is not.
    send(f, head + hundred + hundred + hundred + "WWWW");
    f.send(std::string(1, zuvtest::RAW_DISTORTED));
    send(f, hundred + "\nНННН  ");
    ASSERT_EQ(waiting(20).size(), 1u);
    EXPECT_EQ(stored_passport(waiting(20)[0]).pr_ser, 1) << "marked as received with distortions";
    EXPECT_EQ(si(), none());
    send(f, "ЗЦЗЦ 002 П 200123\n" + hundred + hundred + hundred + "WWWW");
    f.send(std::string(1, zuvtest::RAW_DISTORTED));
    f.send(std::string(1, zuvtest::RAW_DISTORTED));
    send(f, "\nНННН  ");
    EXPECT_EQ(si(), (std::vector<std::string>{"6 7"}));
    // In a header, and in the text of a crypt telegram, any distortion aborts.
    send(f, "ЗЦЗЦ 002 П");
    f.send(std::string(1, zuvtest::RAW_DISTORTED2));
    send(f, " 200123\nТЕКСТ\nНННН  ");
    EXPECT_EQ(si(), (std::vector<std::string>{"6 7"}));
    send(f, "ЗЦЗЦ 002 ПК 200123\nТЕКСТ");
    f.send(std::string(1, zuvtest::RAW_DISTORTED2));
    send(f, "\nНННН  ");
    EXPECT_EQ(si(), (std::vector<std::string>{"6 7"}));
    EXPECT_EQ(waiting(20).size(), 1u);
  });
}

TEST_F(OpenOffice, ACryptTextMayHoldTheEndSignalBetweenItsRuns) {
  with_office([&](FarEnd& f) {
    send(f, "ЗЦЗЦ 001 ПК 200123\nМОСКВА ЗЗЗЗЗЗ 12345 НННН  67890 ЗЗЗЗЗЗ КОНЕЦ\nНННН  ");
    ASSERT_EQ(waiting(20).size(), 1u);
    const std::string text = stored_text(waiting(20)[0]);
    EXPECT_NE(text.find("НННН  "_866 + std::string("\xF8") + "67890"), std::string::npos) << u8(text);
    EXPECT_NE(text.find("КОНЕЦ"_866), std::string::npos) << u8(text);
    EXPECT_EQ(stored_passport(waiting(20)[0]).ctg, 1);
    // A crypt telegram is journaled to the processing workplace and answered
    // with its letter and number.
    ASSERT_EQ(waiting(10).size(), 1u);
    EXPECT_EQ(u8(stored_text(waiting(10)[0]).substr(1, 9)), "ПРИНЯТА К");
    EXPECT_EQ(si(), (std::vector<std::string>{"25 138 1"}));  // 138: the letter К
  });
}

TEST_F(OpenOffice, OnABlockedLineTelegramsAreNotTakenButControlGroupsAre) {
  with_office([&](FarEnd& f) {
    send_yk(LINE, 4, S_BD, 0);
    wait_s(1);
    ASSERT_EQ(TABLIN[LINE].state_line, S_BD);
    EXPECT_EQ(si(), (std::vector<std::string>{"3 0"}));
    send(f, telegram(1, "П", "200123", "ТЕКСТ"));
    EXPECT_TRUE(waiting(20).empty());
    // The header check tells the office that the line is not working.
    EXPECT_EQ(si(), (std::vector<std::string>{"7 0", "6 9"}));
    send(f, "ЗЦЗЦ КС ТЕК НННН  ");
    EXPECT_EQ(si(), (std::vector<std::string>{"5 0", "51 0", "5 0", "51 0"}));
    EXPECT_EQ(TABLIN[LINE].count_rc, 0);
  });
}

TEST_F(OpenOffice, PassportsOfSchemeServiceGovernmentalAndRocketTelegrams) {
  const Scheme17 scheme;
  with_office([&](FarEnd& f) {
    // A scheme: no destination of its own, its member's two copies.
    send(f, "ЗЦЗЦ 001 СЦ 017=017\nТЕКСТ ПО СХЕМЕ\nНННН  ");
    ASSERT_EQ(waiting(20).size(), 2u);
    t_pascom p = stored_passport(waiting(20)[0]);
    EXPECT_EQ(p.schem, 17);
    EXPECT_EQ(p.ncom_rec, 1);
    EXPECT_EQ(p.prt, 2);
    EXPECT_EQ(si(), none());
    // A service telegram of the office: type 1, no number, answered SI 9.
    send(f, "ЗЦЗЦ ССС 200123\nСЛУЖЕБНАЯ\nНННН  ");
    ASSERT_EQ(waiting(20).size(), 3u);
    p = stored_passport(waiting(20).back());
    EXPECT_EQ(p.type, 1);
    EXPECT_EQ(p.prt, 2);
    EXPECT_EQ(p.ctg, 5);
    EXPECT_EQ(u8(stored_text(waiting(20).back()).substr(0, 24)), "ЗЦЗЦ ССС 200 123 1\r\n(123");
    EXPECT_EQ(TABLIN[LINE].count_rc, 1) << "the office's own service telegram takes no number";
    EXPECT_EQ(si(), (std::vector<std::string>{"9 0"}));
    // A governmental telegram: its journal line to the processing workplace
    // (which already holds the scheme's report).
    auto texts_of = [](int napr) {
      std::vector<std::string> v;
      for (uint32_t slot : waiting(napr)) v.push_back(u8(stored_text(slot)));
      return v;
    };
    const size_t before = waiting(10).size();
    send(f, telegram(2, "СВ", "200123", "ПРАВИТЕЛЬСТВЕННАЯ"));
    std::vector<std::string> obt = texts_of(10);
    ASSERT_EQ(obt.size(), before + 1);
    EXPECT_EQ(obt.back().rfind("·ПРИНЯТА В 00000003 2 123456/03 0002 10:00 21.12 ДЛЯ 200123ПС", 0), 0u)
        << obt.back();
    EXPECT_EQ(si(), (std::vector<std::string>{"25 130 2"}));  // 130: the letter В
    // A rocket: its journal line, the report of the received rocket with
    // its trunk journal entry, and a copy whose start signal cannot start a
    // telegram again.
    send(f, telegram(3, "РВ", "200123", "РАКЕТА"));
    obt = texts_of(10);
    ASSERT_EQ(obt.size(), before + 4);
    EXPECT_EQ(std::count_if(obt.begin(), obt.end(),
                            [](const std::string& t) { return t.find("ЖPН ВХ") != std::string::npos; }),
              1);
    EXPECT_EQ(stored_passport(waiting(20)[0]).prt, 0) << "the rocket heads its queue";
    bool copy = false;
    for (const std::string& t : obt) {
      if (t.find("КОПИЯ ТЕЛЕГРАММЫ:") == std::string::npos) continue;
      copy = true;
      EXPECT_NE(t.find("XЦXЦ"), std::string::npos) << t;
      EXPECT_NE(t.find("РАКЕТА"), std::string::npos) << t;
    }
    EXPECT_TRUE(copy);
    EXPECT_EQ(si(), (std::vector<std::string>{"25 144 3"}));  // 144: the letter Р
  });
}

TEST_F(OpenOffice, TheHeaderCheckRefusesWithItsCodes) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> answers;
    bool stored;
  };
  auto tlg = [](int n, const char* mark, const char* dest) { return telegram(n, mark, dest, "ТЕКСТ"); };
  const Case cases[] = {
      {"no blank after the start signal", "ЗЦЗЦ001 П 200123\nТЕКСТ\nНННН  ", {"6 0"}, false},
      {"a number that is not the next", tlg(5, "П", "200123"), {"6 1"}, false},
      {"accepted", tlg(1, "П", "200123"), {}, true},
      {"the last number again", tlg(1, "П", "200123"), {"21 1"}, false},
      {"a mark not in the table", tlg(2, "Х", "200123"), {"6 2"}, false},
      {"a destination nobody serves", tlg(2, "П", "999123"), {"6 3"}, false},
      {"five digits", tlg(2, "П", "20012"), {"6 0"}, false},
      {"three digits, a blank and two", tlg(2, "П", "200 12"), {"6 3"}, false},
      {"three digits, a blank and three", tlg(2, "П", "200 123"), {}, true},
      {"two blanks before the carriage return", tlg(3, "П", "200123  "), {}, true},
      {"three blanks", tlg(4, "П", "200123   "), {"6 0"}, false},
      {"a scheme written twice apart", tlg(4, "СЦ", "017=018"), {"6 0"}, false},
      {"a scheme that does not exist", tlg(4, "СЦ", "019=019"), {"6 3"}, false},
      {"a network code", tlg(4, "П", "05 200123"), {}, true},
      {"a destination of the subscriber network", tlg(5, "П", "02 200123"), {}, true},
  };
  with_office([&](FarEnd& f) {
    size_t stored = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      send(f, c.text);
      EXPECT_EQ(si(), c.answers);
      if (c.stored) ++stored;
      EXPECT_EQ(waiting(20).size(), stored);
    }
    EXPECT_EQ(stored_passport(waiting(20).back()).type_net, net_AT);
    TABLIN[LINE].t_rocket = 0;
    send(f, tlg(6, "РВ", "200123"));
    EXPECT_EQ(si(), (std::vector<std::string>{"6 9"})) << "a rocket on a line without rockets";
    // A destination of the centre itself passes without a look-up (where it
    // then goes is the store's business).
    send(f, tlg(6, "П", "123777"));
    EXPECT_EQ(record().op.route, 123);
    EXPECT_EQ(record().op.index, 777);
    for (const std::string& a : si()) EXPECT_NE(a.substr(0, 2), "6 ") << a;
  });
}

TEST_F(OpenOffice, TheWordDeleteStopsAtTheStartOfTheText) {
  with_office([&](FarEnd& f) {
    send(f, telegram(1, "П", "200123", "ПЕРВОЕ ВТОРОЕЬЬ ТРЕТЬЕ"));
    ASSERT_EQ(waiting(20).size(), 1u);
    std::string text = stored_text(waiting(20)[0]);
    EXPECT_NE(text.find("ПЕРВОЕ  ТРЕТЬЕ"_866), std::string::npos) << u8(text);
    // Deletes at the start of the text take nothing of the header.
    send(f, telegram(2, "П", "200123", "СЛОВОЬЬЬЬЬЬЬЬЬЬНОВОЕ"));
    ASSERT_EQ(waiting(20).size(), 2u);
    text = stored_text(waiting(20)[1]);
    EXPECT_NE(text.find(")\r\n\nНОВОЕ"_866), std::string::npos) << u8(text);
    EXPECT_EQ(stored_passport(waiting(20)[1]).route, 200);
    // A governmental telegram keeps its word-delete characters.
    send(f, telegram(3, "СВ", "200123", "СЛОВОЬЬ"));
    ASSERT_EQ(waiting(20).size(), 3u);
    EXPECT_NE(stored_text(waiting(20)[0]).find("СЛОВОЬЬ"_866), std::string::npos) << "it heads its queue";
  });
}

TEST_F(OpenOffice, TheTextIsSizedForWhatIsWrittenAndTheStoreLimitsIt) {
  with_office([&](FarEnd& f) {
    const uint32_t pool = mem_blocks();
    send(f, telegram(1, "П", "200123", std::string(5000, 'W')));
    ASSERT_EQ(waiting(20).size(), 1u);
    const std::string text = stored_text(waiting(20)[0]);
    EXPECT_EQ(stored_passport(waiting(20)[0]).size, text.size());
    EXPECT_NE(text.find(std::string(5000, 'W')), std::string::npos);
    // A text whose stored form would pass 5,119 bytes: the store refuses it.
    send(f, telegram(2, "П", "200123", std::string(5070, 'W')));
    EXPECT_EQ(si(), (std::vector<std::string>{"34 11"}));
    EXPECT_EQ(waiting(20).size(), 1u);
    // The reception's own limit.
    send(f, telegram(2, "П", "200123", std::string(5200, 'W')));
    EXPECT_EQ(si(), (std::vector<std::string>{"6 5", "6 4"})) << "the rest of it is noise";
    drain(f);
    EXPECT_EQ(mem_blocks(), pool) << "nothing of the telegrams is left in the pool";
  });
}

// An office that prices its telegrams, on the demo tariff codes.
class PricedOffice : public OpenOffice {
 protected:
  void SetUp() override {
    OpenOffice::SetUp();
    tariffs.load([this](const std::string& f, const std::string& t) { put(f, t); });
    TABLIN[LINE].sign_list = 1;
  }
  // The telegram's cost agreed.
  static void agree(FarEnd& f, const char* answer = "ДА") {
    drain(f);
    send(f, answer);
  }
  DemoTariffs tariffs;
};

TEST_F(PricedOffice, APricedTelegramIsAgreedStoredCountedAndReceipted) {
  TABLIN[LINE].sign_kwit = 1;
  with_office([&](FarEnd& f) {
    // An empty tariff part: the header's ordinary mark. Three words (the
    // end signal is not one): 3 x 1.50 + 5.00 per telegram, 18 % VAT.
    send(f, "ЗЦЗЦ 001 П 200123\n=\nМОСКВА ИВАНОВУ=ТЕКСТ\nНННН  ");
    EXPECT_EQ(si(), (std::vector<std::string>{"61 0"}));
    EXPECT_TRUE(waiting(20).empty()) << "nothing is stored before the office agrees";
    EXPECT_EQ(record().op.trf.t_word, 3);
    EXPECT_EQ(record().op.trf.full_cost, 950);
    EXPECT_EQ(record().op.trf.nds_cost, 171);
    agree(f);
    ASSERT_EQ(waiting(20).size(), 1u);
    const t_pascom p = stored_passport(waiting(20)[0]);
    EXPECT_EQ(p.c_count_t, 3);
    EXPECT_EQ(p.c_count_d, 3);
    EXPECT_EQ(p.cost, 1121);
    EXPECT_EQ(TABLIN[LINE].count_rc, 1);
    EXPECT_EQ(si(), none()) << "the receipt telegram, not SI 60";
    // The receipt goes to the office's own direction.
    ASSERT_EQ(waiting(30).size(), 1u);
    const t_pascom k = stored_passport(waiting(30)[0]);
    EXPECT_EQ(k.type, 1);
    EXPECT_EQ(k.prt, 2);
    char line4[64];
    std::snprintf(line4, sizeof line4, "%08u 123456/032001 П %02d.%02d.%02d %02d%02d", unsigned(p.unic),
                  int(TEK_DAT.da_day), int(TEK_DAT.da_mon), int(TEK_DAT.da_year % 100), int(TEK_TIME.ti_hour),
                  int(TEK_TIME.ti_min));
    // The address as received, its register shifts with it.
    EXPECT_EQ(stored_text(waiting(30)[0]),
              cp866::from_utf8(std::string("\r\n") + "  REVIZOZIVIRE ZUVER UV\r\n" +
                               "       ОТДЕЛЕНИЕ       КВИТАНЦИЯ ЗА ТЕЛЕГРАММУ\r\n" + line4 + "\r\n") +
                  "КУДА:"_866 + "\xFA" + "МОСКВА ИВАНОВУ"_866 + "\xF8\r\n" +
                  cp866::from_utf8(std::string("  СТОИМОСТЬ: 9.50 HДС: 1.71 ИТОГО: 11.21\r\n") +
                                   "  ПРЕТЕНЗИИ ПРИНИМАЮТСЯ\r\n" + "   B ТЕЧЕНИЕ 7 МЕСЯЦЕВ\r\n" +
                                   "     CО ДНЯ ПОДАЧИ\r\n" + "\r\nНННН  "))
        << u8(stored_text(waiting(30)[0]));
    // The line's day record counts it: paid in cash by a private payer.
    ASSERT_NE(TABLIN[LINE].stat_ln, nullptr);
    const t_stat_bd& b = *TABLIN[LINE].stat_ln;
    EXPECT_EQ(b.sum_popyl, 1121);
    EXPECT_EQ(b.n_cas_popyl, 1);
    EXPECT_EQ(b.s_cas_popyl, 1121);

    // Refused by the office: SI 27, nothing stored.
    send(f, "ЗЦЗЦ 002 П 200123\nХЗ=\nМОСКВА ИВАНОВУ=ТЕКСТ\nНННН  ");
    EXPECT_EQ(si(), (std::vector<std::string>{"61 0"}));
    agree(f, "НЕ");
    EXPECT_EQ(si(), (std::vector<std::string>{"27 2"}));
    EXPECT_EQ(waiting(20).size(), 1u);
    EXPECT_EQ(TABLIN[LINE].count_rc, 1);
  });
}

// The amounts of the receipt: copies of a scheme telegram with a payer's
// number (ДП), VAT, the zero amounts of a scheme telegram without its
// payer class; a cash desk that gives no receipt telegram answers SI 60.
TEST_F(PricedOffice, TheReceiptsAmountsAndTheCashDesksWithout) {
  const Scheme17 scheme;
  TABCOD[f_number("ДЛ"_866, 1)].kassa = 3;  // an advance cash desk
  TABLIN[LINE].sign_kwit = 1;
  with_office([&](FarEnd& f) {
    struct Row {
      const char* telegram;
      const char* amounts;  // line 6 of the receipt; nullptr: SI 60
      const char* payer;    // line 2 of the scheme report; nullptr: none
      const char* marks;    // the end of its line 3
      const char* sums;     // its line 4 without the time
    };
    const Row rows[] = {
        {"ЗЦЗЦ 001 СЦ 017=017\nСР ХЗ ДП123456=\nТЕКСТ ПО СХЕМЕ\nНННН  ",
         "  СТОИМОСТЬ: 002 *22.00 HДС: 002 *3.96 ИТОГО: 51.92", "Л/С 123456 ХЗ",
         " C Ц017/002 0004 ТРФ:22.00  НДС:3.96", " /ТРФ:44.00 НДС:7.92 ИТОГО:51.92 "},
        // Without its payer class: the amounts cleared, and no total.
        {"ЗЦЗЦ 002 СЦ 017=017\nСР ДП123456=\nТЕКСТ ПО СХЕМЕ\nНННН  ", "  СТОИМОСТЬ: 002 *0.00",
         "Л/С 123456 00", " C Ц017/002 0004 ТРФ:0.00 ", " /ТРФ:0.00 "},
        {"ЗЦЗЦ 003 П 200123\nДЛ=\nТЕКСТ\nНННН  ", nullptr, nullptr, nullptr, nullptr},
    };
    size_t service = 0;
    std::set<uint32_t> old;
    for (const Row& r : rows) {
      SCOPED_TRACE(r.telegram);
      send(f, r.telegram);
      EXPECT_EQ(si(), (std::vector<std::string>{"61 0"}));
      agree(f);
      if (!r.amounts) {
        EXPECT_EQ(si(), (std::vector<std::string>{"60 0"}));
        EXPECT_EQ(waiting(30).size(), service);
        continue;
      }
      EXPECT_EQ(si(), none());
      // The receipt to the office, and the scheme report to the office's
      // own direction (the centre's report index routes nowhere here).
      service += 2;
      ASSERT_EQ(waiting(30).size(), service);
      std::string receipt, report;
      for (uint32_t slot : waiting(30)) {
        if (!old.insert(slot).second) continue;
        const std::string t = u8(stored_text(slot));
        if (t.find("КВИТАНЦИЯ") != std::string::npos) receipt = t;
        else report = t;
      }
      EXPECT_NE(receipt.find(std::string("\r\n") + r.amounts + "\r\n  ПРЕТЕНЗИИ"), std::string::npos) << receipt;
      char time[24];
      std::snprintf(time, sizeof time, "%02d.%02d", int(TEK_TIME.ti_hour), int(TEK_TIME.ti_min));
      char date[40];
      std::snprintf(date, sizeof date, "%02d.%02d.%04d", int(TEK_DAT.da_day), int(TEK_DAT.da_mon),
                    int(TEK_DAT.da_year));
      const size_t at = report.find(std::string("\r\n") + r.payer + "\r\n");
      ASSERT_NE(at, std::string::npos) << report;
      const std::string body = report.substr(at);
      const size_t l3 = body.find("\r\n", 2) + 2, l4 = body.find("\r\n", l3) + 2;
      const std::string line3 = body.substr(l3, l4 - 2 - l3);
      EXPECT_NE(line3.find(std::string(" ") + date + r.marks), std::string::npos) << line3;
      EXPECT_EQ(body.substr(l4, body.find("\r\n", l4) - l4), r.sums + std::string(time)) << body;
    }
    EXPECT_EQ(TABLIN[LINE].count_rc, 3);
  });
}

// A subscriber office's telegram (line 4, of the subscriber network) is
// priced at its delivery, from the words its passport carries.
TEST_F(OfficeLine, ASubscriberOfficesTelegramCarriesItsWords) {
  constexpr int AB = 4;
  TABLIN[AB].sign_edit = 1;  // the centre counts
  ROUTE_TLG_AT = 0;          // and not a workplace of the subscriber network
  office(
      [&] {
        wait_s(11);
        FarEnd f;
        ASSERT_TRUE(f.dial(port(AB)));
        wait_s(1);
        open_link(f);
        drain(f, AB);
        f.type("ЗЦЗЦ 001 П 200123\nМОСКВА ИВАНОВУ=ТЕКСТ ИЗ ТРЕХ\nНННН  ");
        wait_s(2);
        ASSERT_EQ(waiting(20).size(), 1u);
        const t_pascom p = stored_passport(waiting(20)[0]);
        EXPECT_EQ(p.c_count_t, 3);
        EXPECT_EQ(p.c_count_d, 3);
      },
      {AB});
}

TEST_F(PricedOffice, ATariffPartTheCentreRefusesStoresNothing) {
  TABLIN[LINE].t_rocket = 0;
  with_office([&](FarEnd& f) {
    struct Row {
      const char* telegram;
      const char* answer;
    };
    const Row rows[] = {
        {"ЗЦЗЦ 001 П 200123\nРР=\nТЕКСТ\nНННН  ", "6 24"},   // a mark the line may not use
        {"ЗЦЗЦ 001 П 200123\nСР=\nТЕКСТ\nНННН  ", "6 24"},   // an urgent mark under an ordinary header
        {"ЗЦЗЦ 001 П 200123\nУВ УС=\nТЕКСТ\nНННН  ", "6 23"},  // marks that do not go together
        {"ЗЦЗЦ 001 П 200123\nЖЖ=\nТЕКСТ\nНННН  ", "6 23"},   // no such mark
        {"ЗЦЗЦ 001 П 200123\nТЕКСТ\nЕЩЕ\nНННН  ", "6 23"},   // no tariff line: refused at the third line
        {"ЗЦЗЦ 001 П 200123\nТЕКСТ\nНННН  ", "6 23"},         // nor at its end, before it is third
    };
    for (const Row& r : rows) {
      SCOPED_TRACE(r.telegram);
      send(f, r.telegram);
      EXPECT_EQ(si(), (std::vector<std::string>{r.answer}));
      drain(f);
    }
    EXPECT_TRUE(waiting(20).empty());
    EXPECT_EQ(TABLIN[LINE].count_rc, 0);
  });
}

// The office cuts a message off with a new start signal: what follows is a
// message of its own, with nothing of the one before in its record.
TEST_F(OpenOffice, ANewStartSignalInsideAMessageStartsAFreshRecord) {
  with_office([&](FarEnd& f) {
    // A service telegram cut off: the telegram after it takes its number.
    send(f, "ЗЦЗЦ ССС 200123\nСЛУЖЕБНАЯ");
    send(f, telegram(1, "П", "200123", "ТЕКСТ"));
    ASSERT_EQ(waiting(20).size(), 1u);
    t_pascom p = stored_passport(waiting(20)[0]);
    EXPECT_EQ(p.type, 0);
    EXPECT_EQ(p.ctg, 4);
    EXPECT_EQ(p.ncom_rec, 1);
    EXPECT_EQ(stored_text(waiting(20)[0]).find("ССС"_866), std::string::npos) << u8(stored_text(waiting(20)[0]));
    EXPECT_EQ(TABLIN[LINE].count_rc, 1);
    EXPECT_EQ(si(), (std::vector<std::string>{"27 1"})) << "the cut message is not taken";
    // A control group cut off: the telegram after it is a telegram.
    send(f, "ЗЦЗЦ КС ТЕК\n");
    send(f, telegram(2, "П", "200123", "ТЕКСТ"));
    ASSERT_EQ(waiting(20).size(), 2u);
    EXPECT_EQ(TABLIN[LINE].count_rc, 2);
    EXPECT_EQ(si(), none());
    // A distorted text cut off: the clean telegram after it is clean.
    const std::string hundred(100, 'W');
    send(f, "ЗЦЗЦ 003 П 200123\n" + hundred + hundred + hundred + "WWWW");
    f.send(std::string(1, zuvtest::RAW_DISTORTED));
    send(f, "WWW");
    send(f, telegram(3, "П", "200123", "ТЕКСТ"));
    ASSERT_EQ(waiting(20).size(), 3u);
    EXPECT_EQ(stored_passport(waiting(20)[2]).pr_ser, 0);
    EXPECT_EQ(si(), (std::vector<std::string>{"27 3"}));
    EXPECT_EQ(TABLIN[LINE].count_rc, 3);
  });
}

// "Already taken" names the last telegram taken, "not taken" the telegram
// that was not: on a fresh line, after the cut of the first telegram, and
// across 999.
TEST_F(OpenOffice, TheAnswersNameTheTelegramTheyAreAbout) {
  with_office([&](FarEnd& f) {
    send(f, telegram(0, "П", "200123", "ТЕКСТ"));
    EXPECT_EQ(si(), (std::vector<std::string>{"6 1"})) << "nothing was taken yet: 000 repeats nothing";
    send(f, "ЗЦЗЦ 001 П 200123\nТЕКСТ");
    send(f, telegram(1, "П", "200123", "ТЕКСТ"));
    EXPECT_EQ(si(), (std::vector<std::string>{"27 1"})) << "ТЛГ № 001 НЕ ПРИНЯТА";
    EXPECT_EQ(TABLIN[LINE].count_rc, 1);
    put_cnt_reciver(LINE, 999);
    drain(f);
    send(f, telegram(999, "П", "200123", "ТЕКСТ"));
    EXPECT_EQ(si(), (std::vector<std::string>{"21 999"}));
    drain(f);
    send(f, "ЗЦЗЦ 001 П 200123\nТЕКСТ");
    send(f, telegram(1, "П", "200123", "ТЕКСТ"));
    EXPECT_EQ(si(), (std::vector<std::string>{"27 1"}));
    EXPECT_EQ(TABLIN[LINE].count_rc, 1);
    EXPECT_EQ(waiting(20).size(), 2u);
  });
}

// A header refused is answered once: the rest of its message is no noise.
TEST_F(OpenOffice, ARefusedHeaderIsAnsweredOnlyForWhatItIs) {
  with_office([&](FarEnd& f) {
    const std::string long_text(100, 'W');
    send(f, telegram(1, "П", "200123", long_text));
    ASSERT_EQ(waiting(20).size(), 1u);
    drain(f);
    send(f, telegram(1, "П", "200123", long_text));
    EXPECT_EQ(si(), (std::vector<std::string>{"21 1"})) << "taken, and nothing to repeat";
    const std::string heard = [&] {
      for (int k = 0; k < 60 && (record().MESS || record().ISPUT); ++k) wait_s(1);
      zuvtest::Reg reg = zuvtest::Reg::none;
      return zuvtest::text_of(f.take(), reg);
    }();
    EXPECT_NE(heard.find("НОМ 001 УЖЕ ПРИНЯТ"), std::string::npos) << heard;
    EXPECT_EQ(heard.find("ОШИБКА"), std::string::npos) << heard;
    send(f, telegram(5, "П", "200123", long_text));
    EXPECT_EQ(si(), (std::vector<std::string>{"6 1"}));
    // The message after a refused one is taken as usual, and noise after a
    // refused message's end is noise again.
    send(f, telegram(2, "П", "200123", long_text));
    EXPECT_EQ(waiting(20).size(), 2u);
    EXPECT_EQ(si(), none());
    send(f, telegram(2, "П", "200123", "ТЕКСТ") + std::string(61, 'W'));
    EXPECT_EQ(si(), (std::vector<std::string>{"21 2", "6 4"}));
  });
}

}  // namespace
