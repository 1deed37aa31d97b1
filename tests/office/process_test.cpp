// The duplex office line process on the real kernel and the simulated
// clock: calls and clears, the keep-alive and the filler, the rules of the
// 10-second tick (long silence, the numbering change, the rocket mode),
// the system commands, and a process started anew on its record.
#include <gtest/gtest.h>

#include "kernel/reset.h"
#include "office/office_fixture.h"
#include "telegram/dialog.h"
#include "telegram/lineerr.h"

namespace {

using zuvtest::FarEnd;

class OfficeProcess : public OfficeLine {
 protected:
  static int count(const std::string& s, char c) { return int(std::count(s.begin(), s.end(), c)); }
  static t_stln state() { return TABLIN[LINE].state_line; }
};

TEST_F(OfficeProcess, CallsAreAnsweredAndALongClearTakesTheLineDown) {
  office([&] {
    wait_s(2);
    FarEnd f;
    ASSERT_TRUE(f.dial(port(LINE)));
    wait_s(1);
    EXPECT_EQ(f.take(), std::string(1, zuvtest::RAW_ANSWERED)) << "the call is answered";
    // The centre calls an office that is there when the process starts.
    proc_restart(LINE, odp);
    wait_s(2);
    EXPECT_EQ(f.take(), std::string(1, zuvtest::RAW_CALL));
    open_link(f);
    wait_s(11);  // the first tick tells the office its link is open
    drain(f);
    si();
    // A single clear is answered and remembered; another within 5 seconds
    // changes nothing.
    f.send(std::string(1, zuvtest::RAW_CLEAR));
    wait_s(1);
    EXPECT_EQ(f.take(), std::string(1, zuvtest::RAW_KEEP_ALIVE));
    f.send(std::string(1, zuvtest::RAW_CLEAR));
    wait_s(1);
    EXPECT_EQ(state(), S_PB);
    // The far end's answer within the 5 seconds ends the run.
    f.send(std::string(1, zuvtest::RAW_ANSWER));
    wait_s(4);
    f.send(std::string(1, zuvtest::RAW_CLEAR));
    wait_s(2);
    EXPECT_EQ(state(), S_PB);
    EXPECT_EQ(si(), std::vector<std::string>{});
    // Clears for 5 seconds: the line is down, the office is told and called.
    wait_s(4);
    f.take();
    f.send(std::string(1, zuvtest::RAW_CLEAR));
    wait_s(2);
    EXPECT_EQ(state(), S_BA);
    EXPECT_STREQ(record().buf_txt, " МИНУС"_866);
    EXPECT_EQ(si(), (std::vector<std::string>{"6 7"}));
    wait_s(12);
    const std::string heard = f.take();
    EXPECT_EQ(heard.substr(0, 1), std::string(1, zuvtest::RAW_KEEP_ALIVE));
    EXPECT_NE(heard.find(zuvtest::RAW_CALL), std::string::npos) << "the office is called while SI 6 goes out";
  });
}

TEST_F(OfficeProcess, ASilentLineHearsTheKeepAliveAndTheFiller) {
  with_link([&](FarEnd& f) {
    wait_s(600);
    std::string heard = f.take();
    EXPECT_GE(count(heard, zuvtest::RAW_KEEP_ALIVE), 9) << "one a minute";
    EXPECT_LE(count(heard, zuvtest::RAW_KEEP_ALIVE), 10);
    EXPECT_EQ(count(heard, '\0'), 0);
    // A counted line that only sends or only receives also gets the Latin
    // shift as a filler every minute.
    TABLIN[LINE].t_cnt = 1;
    TABLIN[LINE].type_trans = t_out;
    wait_s(600);
    heard = f.take();
    EXPECT_GE(count(heard, zuvtest::RAW_KEEP_ALIVE), 9);
    EXPECT_GE(count(heard, '\0'), 9);
    EXPECT_LE(count(heard, '\0'), 10);
  });
}

TEST_F(OfficeProcess, FortyMinutesOfSilenceThenSixMoreTakeTheLineToAlarm) {
  with_link([&](FarEnd& f) {
    wait_long(2450);
    EXPECT_EQ(state(), S_PBR);
    EXPECT_EQ(si(), (std::vector<std::string>{"8 0"}));
    wait_long(250);
    EXPECT_EQ(si(), (std::vector<std::string>{"8 0", "8 0"})) << "again at 2 and 4 minutes";
    EXPECT_EQ(state(), S_PBR);
    // A start signal brings a suspect line back to work.
    f.type(telegram(1, "П", "200123", "ТЕКСТ"));
    wait_s(2);
    EXPECT_EQ(state(), S_PB);
    EXPECT_EQ(waiting(20).size(), 1u);
    wait_long(2820);
    EXPECT_EQ(state(), S_BA);
    EXPECT_STREQ(record().buf_txt, "ИЗ ПБР"_866);
  });
}

TEST_F(OfficeProcess, WithTelegramsWaitingSilenceOnlyRepeatsSi8) {
  with_link([&](FarEnd& f) {
    // A telegram for the office's own direction waits in its queue.
    f.type(telegram(1, "П", "123250", "ДЛЯ СЕБЯ"));
    wait_s(2);
    ASSERT_EQ(waiting(30).size(), 1u);
    si();
    wait_long(2450);
    EXPECT_EQ(state(), S_PB);
    EXPECT_EQ(si(), (std::vector<std::string>{"8 0"}));
    wait_long(130);
    EXPECT_EQ(si(), (std::vector<std::string>{"8 0"})) << "13 ticks later";
    EXPECT_EQ(state(), S_PB);
  });
}

TEST_F(OfficeProcess, TheRocketModeEndsWithoutTheOfficesConfirmation) {
  with_link([&](FarEnd&) {
    send_yk(LINE, 3, 0, 0);
    wait_s(1);
    EXPECT_EQ(state(), S_PB) << "a line without sign_r takes no rocket";
    TABLIN[LINE].sign_r = 1;
    send_yk(LINE, 3, 0, 0);
    wait_s(1);
    EXPECT_EQ(state(), S_BP1);
    EXPECT_GE(record().op.tmt_cnf_r, 35) << "36 ticks, a tick may have passed";
    wait_long(365);
    EXPECT_EQ(state(), S_BA);
    EXPECT_STREQ(record().buf_txt, "НЕТ ЗАВЕРКИ Р"_866);
  });
}

TEST_F(OfficeProcess, TheDayChangeRenumbersTheLineWithTheOffice) {
  with_link([&](FarEnd& f) {
    f.type(telegram(1, "П", "200123", "ТЕКСТ"));
    wait_s(2);
    ASSERT_EQ(TABLIN[LINE].count_rc, 1);
    send_yk(LINE, 13, 0, 0);
    wait_s(1);
    EXPECT_EQ(state(), S_BAsn);
    EXPECT_EQ(si(), (std::vector<std::string>{"50 0", "18 0"}));
    wait_long(250);
    EXPECT_EQ(si(), (std::vector<std::string>{"50 0", "18 0", "50 0", "18 0"})) << "at 2 and 4 minutes";
    wait_long(120);
    EXPECT_EQ(state(), S_BA);
    EXPECT_EQ(TABLIN[LINE].count_rc, 0);
    EXPECT_EQ(TABLIN[LINE].count_tr, 0);
    EXPECT_EQ(si().front(), "50 0");
    // The office opens the link again from number 0 and starts at 1.
    open_link(f);
    EXPECT_EQ(state(), S_PB);
    EXPECT_EQ(si(), (std::vector<std::string>{"10 0"}));
    f.type(telegram(1, "П", "200123", "ТЕКСТ"));
    wait_s(2);
    EXPECT_EQ(si(), std::vector<std::string>{});
    EXPECT_EQ(waiting(20).size(), 2u);
  });
}

// The day change and a waiting rocket cut a reception short: the office is
// told the telegram was not taken, so it sends it again.
TEST_F(OfficeProcess, ACommandThatCutsAReceptionTellsTheOfficeTheTelegramWasNotTaken) {
  with_link([&](FarEnd& f) {
    TABLIN[LINE].sign_r = 1;
    f.type(telegram(1, "П", "200123", "ТЕКСТ"));
    wait_s(2);
    ASSERT_EQ(TABLIN[LINE].count_rc, 1);
    EXPECT_EQ(si(), std::vector<std::string>{});
    f.type("ЗЦЗЦ 002 П 200123\nТЕКСТ");
    wait_s(1);
    ASSERT_EQ(record().state_rcv, rcv_PRZG);
    send_yk(LINE, 13, 0, 0);
    wait_s(1);
    EXPECT_EQ(state(), S_BAsn);
    EXPECT_EQ(si(), (std::vector<std::string>{"27 2", "50 0", "18 0"}));
    f.type(" КОНЕЦ\nНННН  ");
    wait_s(2);
    EXPECT_EQ(waiting(20).size(), 1u);
    wait_long(370);
    ASSERT_EQ(state(), S_BA);
    open_link(f);
    ASSERT_EQ(state(), S_PB);
    si();
    // A rocket waits while the office is in the middle of a header.
    f.type("ЗЦЗЦ 001 П 2001");
    wait_s(1);
    ASSERT_EQ(record().state_rcv, rcv_ZCZC);
    send_yk(LINE, 3, 0, 0);
    wait_s(1);
    EXPECT_EQ(state(), S_BP1);
    EXPECT_EQ(si(), (std::vector<std::string>{"27 1"}));
    EXPECT_EQ(waiting(20).size(), 1u);
  });
}

TEST_F(OfficeProcess, ABoardInTestModeBlocksTheLineAndItsReturnAlarmsIt) {
  with_link([&](FarEnd&) {
    send_yk(LINE, 35, 0, 0);
    wait_s(1);
    EXPECT_EQ(state(), S_BD);
    EXPECT_EQ(TABLIN[LINE].state_line_priv, S_PB);
    send_yk(LINE, 35, 0, 0);  // again: the state it had is kept
    wait_s(1);
    EXPECT_EQ(TABLIN[LINE].state_line_priv, S_PB);
    si();
    send_yk(LINE, 34, 0, 0);
    wait_s(1);
    EXPECT_EQ(state(), S_BA);
    EXPECT_EQ(si(), (std::vector<std::string>{"50 0", "13 0"}));
    send_yk(LINE, 14, 0, 0);
    send_yk(LINE, 15, 0, 0);
    wait_s(1);
    EXPECT_EQ(si(), (std::vector<std::string>{"17 0", "35 0"}));
  });
}

TEST_F(OfficeProcess, ALineBlockedFromTheConsoleIsFedTheTestPattern) {
  with_link([&](FarEnd& f) {
    send_yk(LINE, 4, S_BPLT, 0);
    wait_s(30);
    EXPECT_EQ(state(), S_BPLT);
    EXPECT_EQ(si(), (std::vector<std::string>{"26 0"}));
    const std::string pattern = std::string("\x00\x04", 2) + std::string(32, '\x05');
    const std::string heard = f.take();
    EXPECT_NE(heard.find(pattern + pattern), std::string::npos) << "fed again after each output";
    // Operator's commands out of it: the alarm state with SI 7.
    send_yk(LINE, 4, S_PB, 0);
    wait_s(1);
    EXPECT_EQ(state(), S_BA);
    EXPECT_EQ(si(), (std::vector<std::string>{"7 0", "50 0", "13 0"}));
  });
}

TEST_F(OfficeProcess, AProcessStartedAnewReusesItsRecord) {
  with_link([&](FarEnd&) {
    t_loc_op* lop = &record();
    // Two telegrams wait for the office's confirmation in the chained list.
    for (int k = 0; k < 2; ++k) {
      auto* e = static_cast<CONF_R*>(give_mem(sizeof(CONF_R), 223));
      e->next = lop->op.no_cnf_r.next;
      lop->op.no_cnf_r.next = e;
    }
    const uint32_t with_chain = mem_blocks();
    for (int k = 0; k < 3; ++k) {
      ASSERT_EQ(proc_restart(LINE, odp), 1);
      wait_s(2);
      EXPECT_EQ(&record(), lop) << "the same record";
      EXPECT_EQ(record().op.no_cnf_r.next, nullptr);
    }
    EXPECT_EQ(mem_blocks(), with_chain - 2) << "only the chained entries went back";
  });
}

TEST_F(OfficeProcess, TheOneResetLeavesTheOpeningMessagesToSendAgain) {
  office([&] {
    wait_s(11);
    EXPECT_EQ(si(), (std::vector<std::string>{"50 0", "13 0"})) << "the first tick of the run";
    wait_s(10);
    EXPECT_EQ(si(), std::vector<std::string>{}) << "once a run";
    ERR_LINE = ERR_LINE_REM;
  });
  EXPECT_EQ(IS_OPEN_OP, 0);
  zuv_reset();
  EXPECT_EQ(IS_OPEN_OP, 1);
  EXPECT_EQ(ERR_LINE, nullptr);
}

}  // namespace
