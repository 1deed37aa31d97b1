// Telegrams handed in by exchange subscribers, on the real kernel with a
// scripted subscriber on subscriber line 0: the answer-back exchange and
// its refusals, who-are-you before a telegram and right after its start
// signal, distortions, several telegrams in one call with their receipts,
// silence inside a telegram, and the tariff marks line of a subscriber
// whose telegrams are priced by their marks.
#include <cstdio>
#include <vector>

#include "config/subscribers.h"
#include "exchange/config.h"
#include "exchange/subtel.h"
#include "line_fixture.h"
#include "platform/cp866.h"
#include "store/passport.h"
#include "tables/params.h"
#include "telegram/country.h"
#include "telegram/tariff.h"
#include <fstream>

namespace {

using zuvtest::FarEnd;
using zuvtest::Reg;

constexpr char SHIFT_LAT = 0;

class Reception : public ExchangeLines {
 protected:
  void SetUp() override {
    ExchangeLines::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_GE(abon_insert({123456, hozr, FALSE}), 0);
    ASSERT_GE(abon_insert({123457, bidg, TRUE}), 0);  // priced by its marks
    if (!TABLIN[AB].auto_ans) TABLIN[AB].auto_ans = ao_;
    D_COMM_AT = 123222;  // the telegram-reception number
    results.clear();
  }
  // The subscriber's answer-back as its teleprinter sends it: CR LF, the
  // figures shift, "02 ", the number, a blank, the Russian shift, the name,
  // the Latin shift (20 characters when the name has five letters).
  static std::string answer_back(const std::string& number = "123456", const std::string& name = "АБОНЕ") {
    return zuvtest::codes_of("\n02 " + number + " " + name) + std::string(1, SHIFT_LAT);
  }
  // The line's process: at each command 99 one reception, its result kept.
  static void body() {
    t_locln_ab* m = exchange_block();
    TABLIN[P_LINE].state_line = S_PB;
    for (;;) {
      get_rs_ckk();
      if (ckk_command(99)) results.push_back(ckk_get_tel(&m->GET_AT));
    }
  }
  // Dials, starts the reception and answers the who-are-you with ao; the
  // centre's answer-back is taken.
  void begin(FarEnd& f, const std::string& ao) {
    ASSERT_TRUE(f.dial(port(AB)));
    wait_s(1);
    f.take();
    send_yk(AB, 99, 0, 0);
    wait_s(3.5);
    f.send(ao);
    wait_s(5);
  }
  // What the centre printed since the last look.
  static std::string printed(FarEnd& f) {
    Reg r = Reg::none;
    return zuvtest::text_of(f.take(), r);
  }
  // The telegrams stored (this centre has no direction of its own for
  // 123021: they wait in direction 1), oldest first, without their register shifts,
  // and their passports.
  static std::vector<std::string> stored() {
    std::vector<std::string> v;
    for (uint32_t s : waiting(1)) {
      std::string t;
      for (char c : stored_text(s))
        if (uint8_t(c) < 0xF8 || uint8_t(c) > 0xFA) t += c;
      v.push_back(cp866::to_utf8(t));
    }
    return v;
  }
  static t_pascom passport(size_t k) { return stored_passport(waiting(1).at(k)); }
  static std::string demo(const char* name) {
    std::ifstream in(std::string(ZUV_SOURCE_DIR) + "/data/demo/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static inline std::vector<int> results;
  char ao_[21] = {};
};

const std::string TELEGRAM = "ZCZC П 123021\r\nМОСКВА ИВАНОВУ=ПРИЕЗЖАЮ ЗАВТРА=ПЕТРОВ\r\nNNNN  ";

// Answer-backs the centre refuses: each gets its text and the call is
// cleared; none is taken as a subscriber.
TEST_F(Reception, AnswerBacksThatAreRefused) {
  struct Case {
    const char* what;
    std::string ao;
    const char* says;
  } cases[] = {
      {"19 characters", zuvtest::codes_of("\n02 123456 АБОН") + std::string(1, SHIFT_LAT), "ПPОВЕPЬТЕ СВОЙ АВТООТВЕТ"},
      {"20 characters of neither form", zuvtest::codes_of("\nABCDEFGHIJKLMNOPQR"), "ПPОВЕPЬТЕ СВОЙ АВТООТВЕТ"},
      {"a subscriber not in the table", answer_back("654321"), "АБОНЕНТ НЕ ЗАPЕГИСТPИPОВАН"},
  };
  std::vector<std::string> heard;
  run({{AB, body}}, [&] {
    for (const Case& c : cases) {
      FarEnd f;
      begin(f, c.ao);
      wait_s(10);
      heard.push_back(f.take());
      f.send(std::string(1, zuvtest::RAW_CLEAR));
      wait_s(3);
    }
  });
  ASSERT_EQ(results.size(), std::size(cases));
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].what);
    Reg r = Reg::none;
    EXPECT_NE(zuvtest::text_of(heard[k], r).find(cases[k].says), std::string::npos) << zuvtest::text_of(heard[k], r);
    EXPECT_NE(signals(heard[k]).find(zuvtest::RAW_CLEAR), std::string::npos) << "the call is cleared";
    EXPECT_EQ(results[k], s_BRK_OUT);
  }
  EXPECT_TRUE(stored().empty());
}

// Three telegrams in one call, each confirmed with its own receipt: the
// centre's answer-back, the unique number, the receive counter, the time,
// the date and the subscriber's answer-back; a who-are-you before the
// first is answered with the centre's answer-back and the call goes on.
TEST_F(Reception, SeveralTelegramsInOneCallEachWithItsReceipt) {
  std::string before, receipts;
  run({{AB, body}}, [&] {
    FarEnd f;
    begin(f, answer_back());
    const std::string greeting = printed(f);
    f.who();
    wait_s(5);
    before = printed(f);
    for (int k = 0; k < 3; ++k) {
      f.type(TELEGRAM);
      wait_s(20);
      f.who();
      wait_s(12);
    }
    receipts = printed(f);
    f.send(std::string(1, zuvtest::RAW_CLEAR));
    wait_s(3);
  });
  EXPECT_NE(before.find("123222 BRUM"), std::string::npos) << "the centre's answer-back: " << before;
  ASSERT_EQ(results, (std::vector<int>{s_BRK_INP}));
  const std::vector<std::string> t = stored();
  ASSERT_EQ(t.size(), 3u) << receipts;
  for (const std::string& s : t) {
    EXPECT_NE(s.find("МОСКВА ИВАНОВУ=ПРИЕЗЖАЮ ЗАВТРА=ПЕТРОВ"), std::string::npos) << s;
    EXPECT_EQ(s.rfind("ЗЦЗЦ", 0), 0u) << s;
  }
  // Receipts: one per telegram, with the unique numbers in turn.
  size_t n = 0;
  for (size_t at = receipts.find("BRUM"); at != std::string::npos; at = receipts.find("BRUM", at + 1)) ++n;
  EXPECT_EQ(n, 3u) << receipts;
  // The first, as the subscriber's teleprinter prints it: CR LF, then the
  // centre's answer-back, the unique number, the receive counter, time,
  // date and the subscriber's answer-back with its line ends as blanks.
  EXPECT_EQ(receipts.substr(0, receipts.find("\n\r", 4) + 2),
            "\r\n\r\n123222 BRUM  RU 00000001 001 1000 21.12   02 123456 АБОНЕ\n\r");
  const t_pascom p0 = passport(0);
  const t_pascom p2 = passport(2);
  EXPECT_EQ(p2.unic, p0.unic + 2);
  char unic[16];
  std::snprintf(unic, sizeof unic, "%08u ", unsigned(p0.unic));
  EXPECT_NE(receipts.find(unic), std::string::npos) << receipts;
  EXPECT_EQ(p0.dann_pod, 123456) << "the sender's number from its answer-back";
  EXPECT_EQ(p0.type_tlg, 3);
}

// What ends a call while a telegram is typed: each fault is answered with
// its text, the call is cleared and nothing is stored; one distorted
// character in the first 300 is tolerated and marks the telegram.
TEST_F(Reception, FaultsWhileATelegramIsTyped) {
  using zuvtest::RAW_DISTORTED;
  const std::string D1(1, RAW_DISTORTED);
  struct Case {
    const char* what;
    std::function<void(FarEnd&)> typing;
    const char* says;  // null: accepted
    bool marked;
  } cases[] = {
      {"who-are-you right after the start signal",
       [](FarEnd& f) {
         f.type("ZCZC");
         wait_s(1);
         f.who();
         wait_s(40);
       },
       "ЗУВ-А 123-", false},
      {"two distortions in the first 300 characters",
       [&](FarEnd& f) {
         f.type("ZCZC П 123021\nМОСКВА ");
         f.send(D1);
         f.type("ИВАНОВУ");
         f.send(D1);
         wait_s(20);
       },
       "ТЛГ НЕ ПРИНЯТА ИСКАЖЕНИЯ", false},
      {"a distortion before the pre-header", [&](FarEnd& f) {
         f.type("ZCZC П 12");
         f.send(D1);
         wait_s(20);
       },
       "ТЛГ НЕ ПРИНЯТА ИСКАЖЕНИЯ", false},
      {"30 s of silence inside a telegram",
       [](FarEnd& f) {
         f.type("ZCZC П 123021\nМОСКВА ИВАНОВУ");
         wait_s(45);
       },
       "НЕТ ТЕЛЕГPАММЫ", false},
      {"a start signal inside the telegram",
       [](FarEnd& f) {
         f.type("ZCZC П 123021\nМОСКВА ZCZC");
         wait_s(20);
       },
       "НАPУШЕHИЕ ФОPМАТА", false},
      {"a network code the pre-header may not have",
       [](FarEnd& f) {
         f.type("ZCZC П 03 123021\n");
         wait_s(20);
       },
       "ОШИБКА В ИHДЕКСЕ СЕТИ", false},
      {"one distortion: taken, marked for checking",
       [&](FarEnd& f) {
         f.type("ZCZC П 123021\nМОСКВА ");
         f.send(D1);
         f.type("ИВАНОВУ=ПРИЕЗЖАЮ\nNNNN  ");
         wait_s(15);
         f.who();
         wait_s(15);
       },
       nullptr, true},
  };
  std::vector<std::string> heard;
  run({{AB, body}}, [&] {
    for (const Case& c : cases) {
      FarEnd f;
      begin(f, answer_back());
      f.take();
      c.typing(f);
      heard.push_back(f.take());
      f.send(std::string(1, zuvtest::RAW_CLEAR));
      wait_s(3);
    }
  });
  ASSERT_EQ(heard.size(), std::size(cases));
  size_t stored_now = 0;
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.what);
    Reg r = Reg::none;
    const std::string text = zuvtest::text_of(heard[k], r);
    if (c.says) {
      EXPECT_NE(text.find(c.says), std::string::npos) << text;
      EXPECT_NE(signals(heard[k]).find(zuvtest::RAW_CLEAR), std::string::npos) << "cleared";
    } else {
      EXPECT_NE(text.find("BRUM"), std::string::npos) << "the receipt: " << text;
      ++stored_now;
    }
  }
  ASSERT_EQ(stored().size(), stored_now);
  EXPECT_EQ(passport(0).pr_ser, 1);
}

// A subscriber priced by its marks: a telegram without its marks line is
// asked for again on the same call; typed again with the line, it is
// taken and priced by the subscriber's payer type.
TEST_F(Reception, AMissingTariffLineIsAskedForAgain) {
  put("CODES.CFG", demo("CODES.CFG"));
  put("COUNTRY.CFG", demo("COUNTRY.CFG"));
  char cd[16] = "C:\\CODES.CFG", country[16] = "C:\\COUNTRY.CFG";
  NAME_CD = cd;
  NAME_COUNT = country;
  ROUTE_TLG_AT = 0;  // priced here, not by the processing workplace
  count_st();
  proc1_st_cod();
  const std::string text = "МОСКВА ИВАНОВУ=ПРИЕЗЖАЮ ЗАВТРА ВАГОН ДЕВЯТЬ ВСТРЕЧАЙТЕ НА ВОКЗАЛЕ С МАШИНОЙ=ПЕТРОВ\nNNNN  ";
  std::string asked, receipt;
  run({{AB, body}}, [&] {
    FarEnd f;
    begin(f, answer_back("123457"));
    f.take();
    f.type("ZCZC П 123021\n" + text);
    wait_s(22);  // the text goes on after the request; the wait for the next start is 30 s
    asked = printed(f);
    f.type("ZCZC П 123021\nХЗ=\n" + text);
    wait_s(20);
    f.who();
    wait_s(15);
    receipt = printed(f);
    f.send(std::string(1, zuvtest::RAW_CLEAR));
    wait_s(3);
  });
  NAME_CD = NAME_COUNT = nullptr;
  EXPECT_NE(asked.find("НЕТ СТР. ТАРИФНЫХ ОБМЕТОК ПОВТОРИТЕ"), std::string::npos) << asked;
  EXPECT_EQ(signals(asked).find(zuvtest::RAW_CLEAR), std::string::npos) << "the call goes on";
  EXPECT_NE(receipt.find("BRUM"), std::string::npos) << receipt;
  ASSERT_EQ(stored().size(), 1u);
  const t_pascom p = passport(0);
  EXPECT_NE(p.tcost, 0u) << "priced at reception";
  EXPECT_GT(p.cost, 0);
  EXPECT_GT(p.c_count_t, 0);
  EXPECT_NE(stored()[0].find("МОСКВА ИВАНОВУ"), std::string::npos);
}

}  // namespace
