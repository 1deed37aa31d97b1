// The command-result handlers of an operator line on the real kernel and
// the simulated clock, with the position at the emulated board: the count
// of error endings (three into S_PBR, the fourth out of work with the
// dispatcher's notice), the wrong answer-back, the overlong input, a
// pending command the process does not act on, and the state-change
// command from the dispatcher and from the working schedule.
#include "position/cmdres.h"
#include "store/passport.h"
#include "store/queues.h"
#include "store/store.h"
#include "telegram/dialog.h"
#include "telegram/lineerr.h"
#include "telegram/opline_fixture.h"
#include "trunk/trunk.h"
#include "lines/rsl.h"
#include "kernel/kernel.h"

namespace {

class Handlers : public OperatorDialog {
 protected:
  static constexpr int DISP = 9;
  // The dispatcher's direction hears the line notices.
  std::string napr() const override {
    return operator_napr() + "N009 NOP ZUV_T  DSP 123990 M 000 000 (11111) 0 ДИСПЕТЧЕР\nZ123990\nE;\n";
  }
  void SetUp() override {
    OperatorDialog::SetUp();
    ASSERT_NE(STB_DISP, nullptr);
    ASSERT_EQ(STB_DISP->num, DISP);
  }
  // The notices waiting for the dispatcher, in UTF-8.
  static std::vector<std::string> notices() {
    std::vector<std::string> v;
    for (uint32_t s : waiting(STB_DISP->num)) v.push_back(cp866::to_utf8(stored_text(s)));
    return v;
  }
  // The process bodies start on a fresh pool: the notice texts are built
  // in it, as the start-up does.
  void position(std::function<void()> script) {
    OperatorDialog::position([&] {
      DNS_TEXT[0] = nullptr;
      ASSERT_EQ(init_DNS_TEXT(), 1);
      script();
    });
  }
  static std::string printed_of(const std::string& raw) {
    zuvtest::Reg reg = zuvtest::Reg::none;
    return zuvtest::text_of(raw, reg);
  }
};

TEST_F(Handlers, ThreeErrorEndingsGiveS_PBRAndTheFourthTakesTheLineOutOfWork) {
  position([&] {
    wait_s(2);
    for (int k = 1; k <= 4; ++k) {
      FarEnd f;
      if (k == 1) {
        open_shift(f);
      } else {
        call(f);
        wait_s(10);
        f.take();
      }
      // An input with more distorted characters than its rate allows is
      // an error ending.
      f.type("М");
      f.send(std::string(4, zuvtest::RAW_DISTORTED));
      f.type(":");
      wait_s(15);
      const std::string raw = f.take();
      zuvtest::Reg reg = zuvtest::Reg::none;
      EXPECT_NE(zuvtest::text_of(raw, reg).find("ПРОВЕРЬТЕ ИСКАЖЕНИЯ"), std::string::npos) << k;
      EXPECT_EQ(raw.back(), zuvtest::RAW_CLEAR) << k;
      EXPECT_EQ(d().state_line, k < 4 ? S_PBR : S_BA) << k;
      EXPECT_EQ(locln(LINE)->q_error, k < 4 ? k : 0) << k;
      EXPECT_EQ(notices().size(), k < 4 ? 0u : 1u) << k;
      f.hang_up();
      wait_s(5);
    }
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_NE(notices()[0].find("ИСКАЖЕНИЯ ПЕРЕВЕДЕНА В  БА"), std::string::npos) << notices()[0];
    EXPECT_NE(notices()[0].find("ЛИНИЯ 002"), std::string::npos) << notices()[0];
    // An error ending of a line out of work (no answer-back) changes
    // neither its state nor the count.
    d().t_auto = 1;
    FarEnd g;
    call(g);
    wait_s(40);
    EXPECT_EQ(d().state_line, S_BA);
    EXPECT_EQ(locln(LINE)->q_error, 0);
    EXPECT_EQ(notices().size(), 1u);
  });
}

// A position process that answers a call and finds the answer-back wrong
// after a telegram was sent to it.
void wrong_answer_back_body() {
  put_break();
  init_loc_ln();
  proc_wait_start_zuv();
  static t_pascom sent{};
  sent.unic = 4321;
  for (;;) {
    get_rs_p();
    if (ACT_PROC.sourc != EV_LINE || ACT_PROC.s != CODE_CALL) continue;
    put_rs_s(P_LINE, 208);
    pause(P_LINE, 1);
    locln(P_LINE)->tr_pas = &sent;
    f_err_ao(TRUE);
  }
}

TEST_F(Handlers, AWrongAnswerBackDuringATransmissionAsksToAnnulTheTelegram) {
  run({{LINE, wrong_answer_back_body}}, [&] {
    wait_s(2);
    d().count_tr = 41;
    FarEnd f;
    call(f);
    wait_s(10);
    const std::string raw = f.take();
    EXPECT_NE(printed_of(raw).find("042 00004321 ТЛГ АННУЛИPОВАТЬ ПРОВЕРЬТЕ СВОЙ АВТООТВЕТ"), std::string::npos)
        << printed_of(raw);
    EXPECT_EQ(raw.back(), zuvtest::RAW_CLEAR);
  });
}

TEST_F(Handlers, APendingCommandOutsideItsListIsClearedWithoutAction) {
  position([&] {
    wait_s(2);
    d().p_ck1 = 5;
    send_yk(LINE, 7, 1, 2);
    wait_s(2);
    EXPECT_EQ(d().num_ck, 0);
    EXPECT_EQ(d().state_line, S_PB);
  });
}

// One state command: the line's state before, the command's state and
// origin, whether the position answers the call; the state after, the
// reason left for the protocol, the notice and what the position printed.
struct StateCase {
  t_stln from;
  int to, origin;
  bool answers;
  t_stln after;
  const char* const* reason;
  const char* notice;   // null: none
  const char* printed;  // null: no call
};

const StateCase state_cases[] = {
    {S_PB, S_BD, 1, false, S_BD, &ERR_LINE_WBT, nullptr, nullptr},
    {S_PB, S_BD, 0, false, S_BD, &ERR_LINE_DISP, nullptr, nullptr},
    {S_PB, S_BA, 1, false, S_BA, &ERR_LINE_WBT, nullptr, nullptr},
    {S_BD, S_PB, 0, true, S_PB, &ERR_LINE_DISP, nullptr, "СВЯЗЬ ОТКРЫТА"},
    {S_BT, S_PB, 1, true, S_PB, &ERR_LINE_BT, nullptr, "СВЯЗЬ ОТКРЫТА"},
    {S_BT, S_PB, 0, false, S_BA, nullptr, "НЕТ ОТВЕТА ПО ЛИHИИ", nullptr},
    {S_BD, S_PB, 0, false, S_BD, nullptr, "НЕТ ОТВЕТА ПО ЛИHИИ", nullptr},
    {S_PB, S_BT, 1, true, S_BT, &ERR_LINE_BT, nullptr, "ПО РАСПИСАНИЮ"},
    {S_PB, S_BT, 0, false, S_BT, &ERR_LINE_DISP, nullptr, nullptr},
};

TEST_F(Handlers, TheStateCommandAsATable) {
  for (const StateCase& c : state_cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " origin " << c.origin);
    position([&] {
      wait_s(2);
      d().snp->wt_call_cnf = 20;  // time for the far end of the test to answer
      // A position that answers has called once and been cleared; it
      // stays on the line.
      FarEnd g;
      if (c.answers) {
        ASSERT_TRUE(g.dial(port(LINE)));
        for (int k = 0; k < 90 && g.heard().find(zuvtest::RAW_CLEAR) == std::string::npos; ++k) wait_s(1);
        g.take();
      }
      d().state_line = c.from;
      send_yk(LINE, 4, int16_t(c.to), int16_t(c.origin));
      if (c.answers) {
        for (int k = 0; k < 15 && g.heard().find(zuvtest::RAW_CALL) == std::string::npos; ++k) wait_s(1);
        g.send(std::string(1, zuvtest::RAW_ANSWER));
      }
      wait_s(40);
      EXPECT_EQ(d().state_line, c.after);
      EXPECT_EQ(d().num_ck, 0);
      if (c.reason) {
        EXPECT_EQ(ERR_LINE, *c.reason);
      }
      const auto n = notices();
      EXPECT_EQ(n.size(), c.notice ? 1u : 0u);
      if (c.notice && !n.empty()) {
        EXPECT_NE(n[0].find(c.notice), std::string::npos) << n[0];
      }
      if (c.printed) {
        EXPECT_NE(printed(g).find(c.printed), std::string::npos);
      }
    });
    TearDown();
    SetUp();
  }
}

TEST_F(Handlers, AStateCommandToTheLinesOwnStateDoesNothing) {
  position([&] {
    wait_s(2);
    FarEnd f;
    call(f);
    wait_s(8);
    f.take();
    send_yk(LINE, 4, S_PB, 0);
    wait_s(3);
    EXPECT_EQ(d().state_line, S_PB);
    EXPECT_EQ(f.take().find(zuvtest::RAW_CLEAR), std::string::npos) << "not even the clear";
  });
}

}  // namespace

namespace {

TEST_F(Handlers, AnOverlongInputIsToldToTheOperator) {
  position([&] {
    wait_s(2);
    FarEnd f;
    open_shift(f);
    f.type(std::string(5200, 'A'));
    wait_s(60);
    const std::string raw = f.take();
    zuvtest::Reg reg = zuvtest::Reg::none;
    EXPECT_NE(zuvtest::text_of(raw, reg).find("ДЛИHАТЛГ ПPЕВЫШАЕТ ДОПУСТИМУЮ"), std::string::npos);
    EXPECT_EQ(raw.back(), zuvtest::RAW_CLEAR);
    EXPECT_EQ(d().state_line, S_PB) << "the operator was told: no error ending";
  });
}

}  // namespace
