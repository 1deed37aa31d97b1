// Number input on the real kernel: the plain number with the direction's
// digit count and addend, the category per net_ctg in character and
// impulse modes, abbreviated numbers inserted, used, printed and deleted
// on a temporary file, and a typed number bounded to its buffer.
#include <cstring>
#include <vector>

#include "exchange/config.h"
#include "exchange/number.h"
#include "files/files.h"
#include "kernel/ring.h"
#include "lines/rsl.h"
#include "line_fixture.h"
#include "platform/cp866.h"

namespace {

using zuvtest::FarEnd;

// The number phase run in line AB's process at each command 99; what it
// took.
struct Taker {
  static inline std::vector<int> results;
  static inline std::vector<std::string> numbers, analysed;
  static void body() {
    t_locln_ab* m = exchange_block();
    TABLIN[P_LINE].state_line = S_PB;
    for (;;) {
      get_rs_p();
      if (ACT_PROC.sourc != EV_CMD || ACT_PROC.s != 99) continue;
      if (ACT_PROC.p.inf[0] == 1) {
        results.push_back(input_number(m));
      } else {
        init_loc(P_LINE);
        results.push_back(get_number_abat());
      }
      numbers.push_back(m->LOC_NUMBER);
      analysed.push_back(m->NUMBER);
      close_loc(P_LINE);
    }
  }
  static void reset() {
    results.clear();
    numbers.clear();
    analysed.clear();
  }
};

class ExchangeNumbers : public ExchangeLines {
 protected:
  STB_ROUTE& dir() { return *TABLIN[AB].snp; }
  // Runs the script with the taker on line AB and a far end dialled in.
  void take(const std::function<void(FarEnd&)>& script) {
    Taker::reset();
    run({{AB, Taker::body}}, [&] {
      FarEnd f;
      ASSERT_TRUE(f.dial(port(AB)));
      wait_s(1);
      f.take();
      script(f);
    });
  }
  // Asks for the number (what 1: the whole input with its analysis),
  // types it and gives the line `s` seconds (the prints at 50 baud).
  static void dial_in(FarEnd& f, const std::string& typed, int what = 0, double s = 3) {
    send_yk(AB, 99, int16_t(what), 0);
    wait_s(0.3);
    f.type(typed);
    wait_s(s);
  }
};

TEST_F(ExchangeNumbers, ThePlainNumberOfTheDirection) {
  struct Case {
    int digits;
    int32_t add;
    const char* typed;
    const char* number;  // category first
  } cases[] = {
      {0, 123456, "", "1123456"},       // no number dialled: C_ADD at once
      {3, 123000, "456", "1123456"},
      {4, 999000, "2456", "1001456"},   // above 1,000,000: less 1,000,000
      {4, 999000, "1000", "1000000"},   // exactly 1,000,000: 000000
      {6, 0, "12+", "1000012"},         // '+' ends a short number
  };
  dir().net_ctg = 0;
  dir().wt_number = 5;
  dir().wMaxTmNmb = 2000;
  take([&](FarEnd& f) {
    for (const Case& c : cases) {
      dir().Q_N_INP = uint8_t(c.digits);
      dir().C_ADD = c.add;
      dial_in(f, c.typed);
    }
  });
  ASSERT_EQ(Taker::numbers.size(), std::size(cases));
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].typed);
    EXPECT_EQ(Taker::results[k], 1);
    EXPECT_EQ(Taker::numbers[k], cases[k].number);
  }
}

// The category the direction expects: typed, or dialled as impulses (the
// codes 16 to 25 for the digits).
TEST_F(ExchangeNumbers, TheCategoryPerNetCtg) {
  struct Case {
    int net_ctg;
    bool impulses;
    const char* sent;  // digits; in impulse mode each sent as its code
    int result;        // get_number_abat: 1 taken, 0 refused
    char category;
  } cases[] = {
      {1, false, "1", 1, '1'},  {1, false, "2", 0, 0},   {2, false, "2", 1, '2'},
      {6, false, "1", 0, 0},    {9, false, "6", 1, '6'}, {9, false, "2", 1, '2'},
      {1, true, "1", 1, '1'},   {2, true, "1", 0, 0},    {9, true, "6", 1, '6'},
  };
  dir().Q_N_INP = 0;
  dir().C_ADD = 100200;
  dir().wt_number = 3;
  take([&](FarEnd& f) {
    for (const Case& c : cases) {
      dir().net_ctg = int16_t(c.net_ctg);
      dir().pr_Imp_ICtg = c.impulses;
      send_yk(AB, 99, 0, 0);
      wait_s(0.3);
      if (c.impulses) {
        for (const char* d = c.sent; *d; ++d) put_rs_inp(make_siors(EV_LINE, AB, uint8_t(*d - '0' + 16)));
      } else {
        f.type(c.sent);
      }
      wait_s(4);
    }
  });
  ASSERT_EQ(Taker::results.size(), std::size(cases));
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(std::to_string(c.net_ctg) + (c.impulses ? " impulses " : " typed ") + c.sent);
    EXPECT_EQ(Taker::results[k], c.result);
    if (c.result) {
      EXPECT_EQ(Taker::numbers[k], std::string(1, c.category) + "100200");
    }
  }
}

// Abbreviated numbers on a temporary file: insert entry 2, use it, print
// the list, delete it; a use of the deleted entry fails.
TEST_F(ExchangeNumbers, AbbreviatedNumbersInsertUsePrintDelete) {
  static char cnum[] = "C:\\CNUM.CFG";
  NAME_C_NUMBER = cnum;
  AT_MAX_C_NUMBER = 10;
  AT_MAX_DL_NUMBER = 20;
  // Each command is the Russian shift and its letter (the teleprinter sends
  // the shift before the first Russian letter).
  const std::string r = cp866::from_utf8("Н"), ins = cp866::from_utf8("Д"), del = cp866::from_utf8("И"),
                    prn = cp866::from_utf8("П");
  AT_COKR = r[0];
  AT_INS_COKR = ins[0];
  AT_DEL_COKR = del[0];
  AT_PRINT_COKR = prn[0];
  ASSERT_TRUE(c_number_rosp());
  F_C_NUMBER = ZUV_open(NAME_C_NUMBER, F_RDWR);
  ASSERT_GE(F_C_NUMBER, 0);
  dir().net_ctg = 0;
  dir().Q_N_INP = 6;
  dir().wt_number = 5;
  dir().wMaxTmNmb = 2000;
  std::string printed;
  take([&](FarEnd& f) {
    dial_in(f, "Д002 654321+", 1);
    dial_in(f, "Н002+", 1, 10);
    f.take();
    dial_in(f, "П+", 1, 40);
    zuvtest::Reg reg = zuvtest::Reg::none;
    printed = zuvtest::text_of(f.take(), reg);
    dial_in(f, "И002+", 1);
    dial_in(f, "Н002+", 1);
  });
  ASSERT_EQ(Taker::results.size(), 5u);
  EXPECT_EQ(Taker::results, (std::vector<int>{1, 1, 1, 1, 0}));
  EXPECT_EQ(Taker::analysed[1], "1654321") << "the entry used as the number";
  EXPECT_NE(printed.find("СОКРАЩЕННЫЕ НАБОРЫ НОМЕРОВ"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Н002 654321"), std::string::npos) << printed;
  char e[32];
  EXPECT_EQ(get_cokr(AB, 1, e), 2) << "deleted";
}

// A number typed past its buffer ends there; the analysed number behind it
// is untouched.
TEST_F(ExchangeNumbers, ATypedNumberStaysInItsBuffer) {
  dir().net_ctg = 0;
  dir().Q_N_INP = 6;
  dir().wt_number = 5;
  dir().wMaxTmNmb = 2000;
  take([&](FarEnd& f) { dial_in(f, "СХ" + std::string(300, '1')); });
  ASSERT_EQ(Taker::numbers.size(), 1u);
  EXPECT_EQ(Taker::results[0], 1);
  EXPECT_EQ(Taker::numbers[0].size(), 218u) << "the category and 217 characters";
  EXPECT_EQ(Taker::analysed[0], "");
}

}  // namespace
