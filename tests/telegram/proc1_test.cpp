// The operator-line process on the real kernel and the simulated clock,
// with an operator position typing into the emulated board: a call in each
// line state, the cashier's shift opened by its number, the answer-back
// demanded on connection, the polling of an idle line, the lines without
// call and clear signalling, and work or a rocket waiting for the position.
#include <gtest/gtest.h>

#include "config/desln.h"
#include "platform/cp866.h"
#include "stat/stat.h"
#include "support/line_centre.h"
#include "telegram/locln.h"
#include "telegram/telegram.h"

namespace {

using zuvtest::FarEnd;

std::string operator_napr() {
  return LineCentre::napr_head("ЦЕНТР ОПЕРАТОРОВ") + R"(N050 NOP ZUV_T  OBT 000050 M 000 000 (11111) 0 ОПЕРАТОРЫ
L002/050 001 0 B 00000000000000000 0 0 00 00 0
Z123900
E;
)";
}

class OperatorLine : public LineCentre {
 protected:
  static constexpr int LINE = 2;
  void SetUp() override { SetUpCentre(operator_napr()); }
  void position(std::function<void()> script) { run({{LINE, proc1}}, std::move(script)); }
  static DESLN& d() { return TABLIN[LINE]; }
  // What the position printed since the last look, in UTF-8.
  static std::string printed(FarEnd& f) {
    zuvtest::Reg reg = zuvtest::Reg::none;
    return zuvtest::text_of(f.take(), reg);
  }
  // The operator calls the position's line.
  void call(FarEnd& f) {
    ASSERT_TRUE(f.dial(port(LINE)));
    wait_s(3);
  }
};

TEST_F(OperatorLine, AClosedLineSaysSoAndClears) {
  for (t_stln s : {S_BD, S_BT}) {
    position([&] {
      wait_s(2);
      d().state_line = s;
      FarEnd f;
      call(f);
      wait_s(15);
      const std::string raw = f.take();
      zuvtest::Reg reg = zuvtest::Reg::none;
      const std::string text = zuvtest::text_of(raw, reg);
      EXPECT_EQ(raw.substr(0, 1), std::string(1, zuvtest::RAW_ANSWERED)) << "the call is answered";
      EXPECT_NE(text.find("СВЯЗЬ ЗАКРЫТА"), std::string::npos) << text;
      EXPECT_EQ(text.find("ПО РАСПИСАНИЮ") != std::string::npos, s == S_BT) << text;
      EXPECT_EQ(raw.back(), zuvtest::RAW_CLEAR) << "the line is cleared";
      EXPECT_EQ(seen("get_comm"), std::vector<std::string>{});
      EXPECT_EQ(d().state_line, s);
    });
  }
}

TEST_F(OperatorLine, AnOutOfWorkLineOpensAndTheCashierOpensAShift) {
  position([&] {
    wait_s(2);
    d().state_line = S_BA;
    FarEnd f;
    call(f);
    wait_s(12);
    std::string text = printed(f);
    EXPECT_NE(text.find("СВЯЗЬ ОТКРЫТА"), std::string::npos) << text;
    EXPECT_NE(text.find("ВВЕДИТЕ"), std::string::npos) << "the cashier's number is asked: " << text;
    EXPECT_EQ(d().state_line, S_PB);
    // A number without its minus, then zeros, are asked again; the third
    // attempt opens the shift.
    f.type("1234 ");
    wait_s(12);
    EXPECT_NE(printed(f).find("ВВЕДИТЕ"), std::string::npos);
    f.type("0000-");
    wait_s(12);
    EXPECT_NE(printed(f).find("ВВЕДИТЕ"), std::string::npos);
    EXPECT_EQ(seen("get_comm"), std::vector<std::string>{});
    f.type("1234-");
    wait_s(15);
    text = printed(f);
    EXPECT_NE(text.find("1234 "), std::string::npos) << text;
    EXPECT_EQ(d().sit->num_sit, 1234);
    EXPECT_EQ(seen("get_comm"), std::vector<std::string>{"get_comm 0 0 0"}) << "the reception dialog runs";
    // The next call finds the shift open: the counters, then the dialog.
    f.hang_up();
    wait_s(5);
    FarEnd g;
    call(g);
    wait_s(10);
    EXPECT_EQ(seen("get_comm").size(), 2u);
    EXPECT_EQ(printed(g).find("ВВЕДИТЕ"), std::string::npos) << "no number is asked again";
  });
}

TEST_F(OperatorLine, ThreeWrongNumbersClearTheLineWithoutAShift) {
  position([&] {
    wait_s(2);
    FarEnd f;
    call(f);
    for (int k = 0; k < 3; ++k) {
      wait_s(10);
      f.type("12-34");
    }
    wait_s(10);
    const std::string raw = f.take();
    EXPECT_EQ(raw.back(), zuvtest::RAW_CLEAR);
    EXPECT_EQ(d().sit->num_sit, 0);
    EXPECT_EQ(seen("get_comm"), std::vector<std::string>{});
    EXPECT_EQ(d().state_line, S_PB);
  });
}

}  // namespace
