// Control groups of a duplex office on the real kernel: the "ЗЗ" group by
// the line's state, the "ВАШ" group's numbers (the link opened, a number
// above the centre's, a range to repeat), "СТО", "ТЕК", and the "Р" group
// that confirms rockets and is passed on to the processing workplace.
#include <gtest/gtest.h>

#include "office/office_fixture.h"
#include "telegram/counters.h"

namespace {

using zuvtest::FarEnd;

class ControlGroups : public OfficeLine {
 protected:
  void groups(std::function<void(FarEnd&)> body) {
    office([&] {
      wait_s(11);
      FarEnd f;
      ASSERT_TRUE(f.dial(port(LINE)));
      wait_s(1);
      si();
      body(f);
    });
  }
  static void send(FarEnd& f, const std::string& utf8) {
    f.type(utf8);
    wait_s(2);
  }
  static t_stln state() { return TABLIN[LINE].state_line; }
  using V = std::vector<std::string>;
};

TEST_F(ControlGroups, TheVashGroupOpensTheLinkWithTheCentresNumber) {
  groups([&](FarEnd& f) {
    ASSERT_EQ(state(), S_BA);
    send(f, "ЗЦЗЦ КС ВАШ 003=004 НННН  ");
    EXPECT_EQ(si(), V{"6 8"}) << "the two numbers differ";
    f.send(zuvtest::codes_of("ЗЦЗЦ КС ВА") + "\x14" + zuvtest::codes_of(" 000=000 НННН  "));
    wait_s(2);
    EXPECT_EQ(si(), V{"6 8"}) << "Ш sent without its figures shift reads as Г";
    send(f, "ЗЦЗЦ КС ВАШ 005=005 НННН  ");
    EXPECT_EQ(si(), (V{"50 0", "7 0"})) << "a number above the centre's";
    EXPECT_EQ(state(), S_BA);
    send(f, "ЗЦЗЦ КС ВАШ 000=000 НННН  ");
    EXPECT_EQ(si(), V{"10 0"});
    EXPECT_EQ(state(), S_PB);
    send(f, "ЗЦЗЦ КС ВАШ 000=000 НННН  ");
    EXPECT_EQ(si(), V{"19 0"}) << "in work the group is not for now";
  });
}

TEST_F(ControlGroups, ASmallerNumberAsksForTheLastTenTelegramsAgain) {
  groups([&](FarEnd& f) {
    put_cnt_transmit(LINE, 30);
    send(f, "ЗЦЗЦ КС ВАШ 005=005 НННН  ");
    EXPECT_EQ(si(), (V{"11 6 20", "4 21 30"}));
    EXPECT_EQ(state(), S_RPT);
    EXPECT_EQ(record().fst_rpt, 21);
    EXPECT_EQ(record().count_rpt, 10);
    // The office stops the repeat.
    send(f, "ЗЦЗЦ КС СТО НННН  ");
    EXPECT_EQ(si(), V{"2 0"});
    EXPECT_EQ(state(), S_BA);
  });
}

TEST_F(ControlGroups, TheZzGroupAndTheStateGroupAreAnsweredByTheLinesState) {
  groups([&](FarEnd& f) {
    send(f, "ЗЗ ");
    EXPECT_EQ(si(), V{"13 0"});
    send(f, "ЗЦЗЦ КС ТЕК НННН  ");
    EXPECT_EQ(si(), (V{"5 0", "51 0", "5 0", "51 0"}));
    send(f, "ЗЦЗЦ КС ВАШ 000=000 НННН  ");
    si();
    send(f, "ЗЗ ");
    EXPECT_EQ(si(), V{"1 0"});
    send(f, "ЗЦЗЦ КС ТЕК НННН  ");
    EXPECT_EQ(si(), V{"19 0"});
    send(f, "ЗЦЗЦ КС ЧТО НННН  ");
    EXPECT_EQ(si(), V{"6 8"}) << "no such group";
  });
}

TEST_F(ControlGroups, TheRGroupConfirmsRocketsAndGoesOnAsAServiceTelegram) {
  groups([&](FarEnd& f) {
    send(f, "ЗЦЗЦ КС ВАШ 000=000 НННН  ");
    TABLIN[LINE].sign_r = 1;
    send_yk(LINE, 3, 0, 0);
    wait_s(1);
    ASSERT_EQ(state(), S_BP1);
    si();
    // Two rockets sent in this mode wait for the office's confirmation.
    t_loc_op& lop = record();
    lop.op.no_cnf_r.dcom = 0;
    lop.op.no_cnf_r.count = 7;
    auto* e = static_cast<CONF_R*>(give_mem(sizeof(CONF_R), 223));
    e->dcom = 0;
    e->count = 8;
    lop.op.no_cnf_r.next = e;
    put_cnt_transmit(LINE, 8);
    send(f, "ЗЦЗЦ КС Р 007 НННН  ");
    EXPECT_EQ(si(), V{"6 8"}) << "a blank instead of the figures shift";
    send(f, "ЗЦЗЦ КС Р007 НННН  ");
    EXPECT_EQ(si(), (V{"38 8", "9 0"})) << "the next unconfirmed one, and the service telegram taken";
    EXPECT_EQ(state(), S_BP1);
    ASSERT_EQ(waiting(10).size(), 1u) << "passed on to the processing workplace";
    const t_pascom p = stored_passport(waiting(10)[0]);
    EXPECT_EQ(p.type, 1);
    EXPECT_EQ(p.route, 123);
    EXPECT_EQ(p.index, 900);
    EXPECT_NE(u8(stored_text(waiting(10)[0])).find(" КС Р"), std::string::npos);
    send(f, "ЗЦЗЦ КС Р008 НННН  ");
    EXPECT_EQ(si(), (V{"10 0", "9 0"}));
    EXPECT_EQ(state(), S_PB);
    EXPECT_EQ(waiting(10).size(), 2u);
  });
}

}  // namespace
