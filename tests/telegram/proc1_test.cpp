// The operator-line process on the real kernel and the simulated clock,
// with an operator position typing into the emulated board: a call in each
// line state, the cashier's shift opened by its number, the answer-back
// demanded on connection, the polling of an idle line, the lines without
// call and clear signalling, and work or a rocket waiting for the position;
// the operator's restart of the outgoing numbering.
#include "store/passport.h"
#include "store/queues.h"
#include "store/store.h"
#include "telegram/opline_fixture.h"

namespace {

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
    f.type("1234-");
    wait_s(15);
    text = printed(f);
    EXPECT_NE(text.find("1234 "), std::string::npos) << text;
    EXPECT_EQ(d().sit->num_sit, 1234);
    // The reception waits a minute for the first key, then clears.
    wait_s(40);
    EXPECT_EQ(f.take().find(zuvtest::RAW_CLEAR), std::string::npos);
    wait_s(25);
    EXPECT_EQ(f.take().back(), zuvtest::RAW_CLEAR);
    // The next call finds the shift open: the counters, then the dialog.
    f.hang_up();
    wait_s(5);
    f.hang_up();
    wait_s(5);
    FarEnd g;
    call(g);
    wait_s(10);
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
    EXPECT_EQ(d().state_line, S_PB);
  });
}

TEST_F(OperatorLine, WithoutTheOperatorsAnswerBackNoDialogStarts) {
  position([&] {
    wait_s(2);
    d().t_auto = 1;
    FarEnd f;
    call(f);
    wait_s(40);
    EXPECT_EQ(printed(f).find("ВВЕДИТЕ"), std::string::npos);
    EXPECT_EQ(d().state_line, S_PBR) << "an error ending";
    EXPECT_EQ(locln(LINE)->q_error, 1);
    EXPECT_EQ(d().sit->num_sit, 0);
  });
}

TEST_F(OperatorLine, APositionWithAWrongAnswerBackOpensNoShift) {
  position([&] {
    wait_s(2);
    d().t_auto = d().t_chk_ao = 1;
    d().snp->wt_get_ao = 25;  // time for the far end of the test to answer
    CashAO[0].nl = LINE;
    // Its register shift comes first.
    std::strcpy(CashAO[0].AO, cp866::from_utf8(".ОПЕРАТОР ДВА.......").c_str());
    // The wrong one first: the line is cleared with no number asked; the
    // right one is asked for the cashier's number.
    for (bool right : {false, true}) {
      FarEnd f;
      call(f);
      f.type(right ? "ОПЕРАТОР ДВА ЗДЕСЬ Я" : "ОПЕРАТОР ТРИ ЗДЕСЬ Я");
      wait_s(15);
      const std::string text = printed(f);
      EXPECT_EQ(text.find("ВВЕДИТЕ") != std::string::npos, right);
      EXPECT_EQ(text.find("ПРОВЕРЬТЕ СВОЙ АВТООТВЕТ") != std::string::npos, !right)
          << "only the wrong one is an answer-back error: " << text;
      f.hang_up();
      wait_s(60);
    }
    EXPECT_EQ(d().sit->num_sit, 0);
  });
}

// A position that called and gave no number: the line is cleared and idle
// in S_PB.
class IdleOperatorLine : public OperatorLine {
 protected:
  void idle_after_call(FarEnd& f) {
    call(f);
    wait_s(70);  // three unanswered requests for the number, then the clear
    ASSERT_EQ(f.take().back(), zuvtest::RAW_CLEAR);
  }
  static int calls(const std::string& raw) { return int(std::count(raw.begin(), raw.end(), zuvtest::RAW_CALL)); }
};

TEST_F(IdleOperatorLine, ACountedLineIsPolledEverySixthExpiryAndAnOtherNever) {
  position([&] {
    wait_s(2);
    d().t_cnt = 1;
    d().snp->wt_call_cnf = 20;  // time for the far end of the test to answer
    FarEnd f;
    idle_after_call(f);
    wait_s(1790);
    EXPECT_EQ(calls(f.take()), 0) << "five expiries of 300 s pass without a call";
    int waited = 0;
    while (calls(f.heard()) == 0 && waited < 20) wait_s(1), ++waited;
    EXPECT_EQ(calls(f.take()), 1) << "the sixth calls the position";
    f.send(std::string(1, zuvtest::RAW_ANSWER));
    wait_s(5);
    EXPECT_EQ(f.take(), std::string(1, zuvtest::RAW_CLEAR)) << "and clears it again";
    d().t_cnt = 0;
    wait_s(3700);
    EXPECT_EQ(calls(f.take()), 0);
  });
}

TEST_F(OperatorLine, ALineWithoutSignallingIsCalledByCarriageReturnAndPolledEveryMinute) {
  d().t_req_break = 1;
  position([&] {
    FarEnd f;
    ASSERT_TRUE(f.dial(port(LINE)));
    wait_s(10);
    EXPECT_EQ(printed(f).find("ВВЕДИТЕ"), std::string::npos) << "a connect is no call here";
    f.type("\r");
    wait_s(10);
    const std::string raw = f.take();
    EXPECT_EQ(raw.find(zuvtest::RAW_ANSWERED), std::string::npos) << "no answer to the call";
    zuvtest::Reg reg = zuvtest::Reg::none;
    EXPECT_NE(zuvtest::text_of(raw, reg).find("ВВЕДИТЕ"), std::string::npos);
    wait_s(60);  // the number is not given: the line is cleared
    f.take();
    wait_s(62);
    EXPECT_EQ(std::count(f.heard().begin(), f.heard().end(), zuvtest::RAW_CALL), 1) << "polled after 60 s";
  });
}

TEST_F(IdleOperatorLine, WorkWaitingGoesOutExceptOnAnOutOfWorkOfficeLikeLine) {
  position([&] {
    wait_s(2);
    d().type_trans = t_out;
    FarEnd f;
    idle_after_call(f);
    // Out of work on an office-like line: an attention starts nothing.
    d().state_line = S_BA;
    d().t_odp = 1;
    t_pascom p = tln(123900);
    ASSERT_EQ(c_creat(&p, (text_of(18) + "\r\n").c_str()), 1);
    wait_s(30);
    EXPECT_EQ(calls(f.take()), 0);
    // Working: the position is called for it.
    d().state_line = S_PB;
    d().t_odp = 0;
    send_att(50);
    wait_s(10);
    EXPECT_EQ(calls(f.take()), 1);
  });
}

// The position's last printed telegrams, as its output leaves them.
class Restart : public OperatorDialog {
 protected:
  // Telegrams printed under these channel numbers in queue 2 of the
  // position's direction (the store is asked as the line, without yielding).
  void printed_as(const std::vector<int>& numbers) {
    START_ZUV = 1;
    const int was = P_LINE;
    P_LINE = LINE;
    for (int n : numbers) {
      t_pascom p = tln(123900);
      EXPECT_EQ(c_creat(&p, text_of(20).c_str()), 1);
      t_pascom* g = c_give();
      if (!g) {
        ADD_FAILURE() << "nothing to give";
        break;
      }
      g->ncom_tr = uint16_t(n);
      g->ln_tr = LINE;
      EXPECT_EQ(c_destroy(g), 1);
    }
    P_LINE = was;
    START_ZUV = 0;
  }
  // The position prints what waits for it: its direction gives nothing
  // while the test looks at what was put back.
  static void hold_output(bool hold) { TB_NAPR[50]->status = hold ? S_BD : S_PB; }
  // The numbers of the telegrams put back for the position, head first;
  // each bound to the line and marked as sent again. Forgets them.
  std::vector<int> again() {
    hold_output(false);
    std::vector<int> v;
    for (uint32_t s : waiting(50)) {
      v.push_back(QUE[s].count_tr);
      EXPECT_EQ(QUE[s].line, LINE);
      t_pascom p{};
      EXPECT_TRUE(pasp_read(&p, s, F_PASP));
      EXPECT_EQ(p.status, 3);
    }
    as_line([] {
      while (t_pascom* g = c_give()) c_delete(g);
    });
    return v;
  }
  static std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int n = from;; n = n == 999 ? 1 : n + 1) {
      v.push_back(n);
      if (n == to) return v;
    }
  }
};

TEST_F(Restart, TheLastTelegramsFromTheRequestedNumberOnAreSentAgain) {
  struct Case {
    const char* what;
    int count, num, first_kept;  // printed first_kept..count
    const char* request;
    std::string answer;  // nothing when all are kept
    int count_after, num_after;
    std::vector<int> again;
  };
  const std::string gone = "  НЕТ В АРХИВЕ ОБРАЩАЙТЕСЬ В КСС";
  const Case cases[] = {
      {"all kept", 50, 50, 41, "0045", "", 44, 44, range(45, 50)},
      {"just before the ten kept", 50, 50, 41, "0040", "0040 " + gone, 40, 40, range(41, 50)},
      {"further back", 50, 50, 41, "0020", "0020-0040 " + gone, 40, 40, range(41, 50)},
      {"above the counter, nothing wrapped", 50, 50, 41, "0060",
       "0060  - ОШИБКА В НОМЕPЕ ЗАПPАШИВАЕМОЙ ТЕЛЕГРАММЫ", 50, 50, {}},
      {"across the wrap, all kept", 5, 1200, 995, "0995", "", 994, 1190, range(995, 5)},
      {"across the wrap, eleven back", 5, 1200, 994, "0993", "0993 " + gone, 993, 1189, range(994, 5)},
      {"across the wrap, further back", 5, 1200, 995, "0900", "0900-0994 " + gone, 994, 1190, range(995, 5)},
      {"long ago, before the wrap", 50, 1200, 41, "0060", "0060-0040 " + gone, 40, 1190, range(41, 50)},
      {"before the wrap but high numbers", 995, 995, 986, "0992", "", 991, 991, range(992, 995)},
  };
  position([&] {
    wait_s(2);
    FarEnd f;
    open_shift(f);
    for (const Case& c : cases) {
      hold_output(false);
      printed_as(range(c.first_kept, c.count));
      hold_output(true);
      d().count_tr = uint16_t(c.count);
      d().num_tr = uint16_t(c.num);
      const std::string text = input(f, std::string("СТАРТ ") + c.request + "-");
      if (c.answer.empty()) EXPECT_EQ(text.find("НЕТ"), std::string::npos) << c.what << ": " << text;
      else EXPECT_NE(text.find(c.answer + "\n\r"), std::string::npos) << c.what << ": " << text;
      EXPECT_EQ(d().count_tr, c.count_after) << c.what;
      EXPECT_EQ(d().num_tr, c.num_after) << c.what;
      EXPECT_EQ(again(), c.again) << c.what;
    }
    EXPECT_NE(f.heard().back(), zuvtest::RAW_CLEAR) << "the dialog goes on";
  });
}

TEST_F(OperatorDialog, TheShiftClosesOnlyByItsOwnNumber) {
  position([&] {
    wait_s(2);
    FarEnd f;
    open_shift(f);
    std::string text = input(f, "-1235");
    EXPECT_NE(text.find("1234"), std::string::npos) << text;
    EXPECT_EQ(d().sit->num_sit, 1234);
    EXPECT_EQ(f.heard().back() == zuvtest::RAW_CLEAR, false) << "the dialog goes on";
    text = input(f, "-1234");
    EXPECT_NE(text.find("1234"), std::string::npos) << text;
    EXPECT_EQ(d().sit->num_sit, 0) << "closed";
    EXPECT_EQ(f.heard().back(), zuvtest::RAW_CLEAR);
  });
}

TEST_F(OperatorDialog, OutOfWorkCryptModeAndATelegram) {
  position([&] {
    wait_s(2);
    FarEnd f;
    open_shift(f);
    // A telegram goes to the acceptance (which refuses this one: no "="
    // after the address); an input ended by a colon clears the end-key sign.
    locln(LINE)->sign_end = 1;
    input(f, "МОСКВА ИВАНОВУ ПРИЕЗЖАЮ");
    EXPECT_EQ(locln(LINE)->state_dil, 9);
    EXPECT_EQ(locln(LINE)->sign_end, 0);
    // Crypt-input mode: the line is cleared, and the next call is told so.
    FarEnd g;
    call_again(f, g);
    input(g, "КРПТ-");
    EXPECT_EQ(locln(LINE)->kript, 1);
    EXPECT_EQ(g.heard().back(), zuvtest::RAW_CLEAR);
    g.hang_up();
    wait_s(5);
    FarEnd h;
    call(h);
    wait_s(10);
    EXPECT_NE(printed(h).find("ВВЕДИТЕ КРИПТ"), std::string::npos);
    input(h, "-КРПТ");
    EXPECT_EQ(locln(LINE)->kript, 0);
    // Out of work: the position hears that the line is closed.
    h.hang_up();
    wait_s(5);
    FarEnd k;
    call(k);
    wait_s(10);
    const std::string text = input(k, "-0000");
    EXPECT_NE(text.find("СВЯЗЬ ЗАКРЫТА"), std::string::npos) << text;
    EXPECT_EQ(d().state_line, S_BA);
  });
}

}  // namespace
