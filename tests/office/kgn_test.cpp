// Control groups of a duplex office on the real kernel: the "ЗЗ" group by
// the line's state, the "ВАШ" group's numbers (the link opened, a number
// above the centre's, a range to repeat), "СТО", "ТЕК", and the "Р" group
// that confirms rockets and is passed on to the processing workplace.
#include <gtest/gtest.h>

#include "config/linestate.h"
#include "office/office_fixture.h"
#include "tables/directions.h"
#include "telegram/counters.h"

namespace {

using zuvtest::FarEnd;

// The fixture's with_link() hands over a line already at work; groups() stops before the "ВАШ"
// group, so these tests choose the line's state themselves. Expected answers are exact lists: si()
// gives what has gathered since its last call, and a bare si() throws earlier answers away.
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
  // Two seconds are enough for a short answer; a repeat lasts longer and needs settle()
  // afterwards.
  static void send(FarEnd& f, const std::string& utf8) {
    f.type(utf8);
    wait_s(2);
  }
  static t_stln state() { return TABLIN[LINE].state_line; }
  // Puts the line into a state through the one setter, as its process would.
  static void to_state(t_stln st) {
    // set_state_inf() takes no line argument, so the line is chosen through P_LINE. The old value
    // goes back afterwards, because the script goes on running under its own number.
    const int was = P_LINE;
    P_LINE = LINE;
    set_state_inf(st, "", 1);
    P_LINE = was;
  }
  // Waits until the line has nothing more to say.
  static void settle() {
    // Bounded at 900 simulated seconds: a line that never falls idle makes settle() return without
    // a failure of its own, and the caller's comparisons show it.
    for (int k = 0; k < 900; ++k) {
      const t_loc_op& l = record();
      const t_stln s = state();
      // A repeat in the rocket mode leaves the state at S_BP1 and is seen only in st1_line, so
      // testing for S_RPT alone would miss it.
      const bool repeating = s == S_RPT || (s == S_BP1 && TABLIN[LINE].st1_line == S_RPT);
      if (!l.TRANS && !l.MESS && !l.ISPUT && l.state_sign == 0 && !repeating) return;
      wait_s(1);
    }
  }
  using V = std::vector<std::string>;
};

TEST_F(ControlGroups, TheVashGroupOpensTheLinkWithTheCentresNumber) {
  groups([&](FarEnd& f) {
    ASSERT_EQ(state(), S_BA);
    send(f, "ЗЦЗЦ КС ВАШ 003=004 НННН  ");
    EXPECT_EQ(si(), V{"6 8"}) << "the two numbers differ";
    // The letter goes in as a bare code between two separately encoded halves, so the group
    // arrives as "ВАГ" and is answered like an unknown one.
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
    // The office has 5 and the centre 30, so 6 to 30 are missing. Only the last ten are repeated,
    // from 30 - 10 + 1 = 21; 6 to 20 are reported with SI 11 instead.
    EXPECT_EQ(si(), (V{"11 6 20", "4 21 30"}));
    // Checked without settle(), since the repeat must still be running for its state and range to
    // be seen.
    EXPECT_EQ(state(), S_RPT);
    EXPECT_EQ(record().fst_rpt, 21);
    EXPECT_EQ(record().count_rpt, 10);
    // The office stops the repeat.
    send(f, "ЗЦЗЦ КС СТО НННН  ");
    // No "22 0" here: that answer closes a repeat which has run to its end.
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
    // The first unconfirmed rocket, number 7, sits in the line's record itself; later ones hang
    // from it as separately allocated elements.
    lop.op.no_cnf_r.dcom = 0;
    lop.op.no_cnf_r.count = 7;
    auto* e = static_cast<CONF_R*>(give_mem(sizeof(CONF_R), 223));
    e->dcom = 0;
    e->count = 8;
    lop.op.no_cnf_r.next = e;
    // The channel number must reach 8, or "Р007" and "Р008" would be refused with "50 0" as above
    // the centre's.
    put_cnt_transmit(LINE, 8);
    send(f, "ЗЦЗЦ КС Р 007 НННН  ");
    EXPECT_EQ(si(), V{"6 8"}) << "a blank instead of the figures shift";
    send(f, "ЗЦЗЦ КС Р007 НННН  ");
    EXPECT_EQ(si(), (V{"38 8", "9 0"})) << "the next unconfirmed one, and the service telegram taken";
    EXPECT_EQ(state(), S_BP1);
    ASSERT_EQ(waiting(10).size(), 1u) << "passed on to the processing workplace";
    const t_pascom p = stored_passport(waiting(10)[0]);
    EXPECT_EQ(p.type, 1);
    // Route 123 and index 900 are the two halves of the workplace's index 123900.
    EXPECT_EQ(p.route, 123);
    EXPECT_EQ(p.index, 900);
    EXPECT_NE(u8(stored_text(waiting(10)[0])).find(" КС Р"), std::string::npos);
    send(f, "ЗЦЗЦ КС Р008 НННН  ");
    // With 8 confirmed nothing is left waiting, so the rocket mode ends and the line returns to
    // work.
    EXPECT_EQ(si(), (V{"10 0", "9 0"}));
    EXPECT_EQ(state(), S_PB);
    EXPECT_EQ(waiting(10).size(), 2u);
  });
}

// Every group by the line's state, as a table: what the office hears and
// the state the line is left in. Each row starts from its state and
// channel number; the answers are waited for until the line is idle (a
// repeat runs to its end: nothing was sent, so every number of its range
// is reported with SI 11).
TEST_F(ControlGroups, EveryGroupByTheLinesState) {
  struct Case {
    const char* what;
    t_stln from;
    uint16_t cnt;
    const char* group;
    V answers;
    t_stln to;
  };
  // Numbers run to 999 and go on with 1. From 995 to 3 the missing ones are 996 to 999 and 1 to 3,
  // seven in all. From 990 to 5 there are fourteen, so 991 to 994 are only reported and the ten
  // from 995 to 5 repeated. In the rocket mode the range is announced and closed without an SI 11
  // for each number.
  const std::vector<Case> cases = {
      {"the centre's number opens the link", S_BA, 5, "ВАШ 005=005", {"10 0"}, S_PB},
      {"the two numbers differ", S_BA, 5, "ВАШ 003=004", {"6 8"}, S_BA},
      {"in work the group is not for now", S_PB, 5, "ВАШ 005=005", {"19 0"}, S_PB},
      {"a number above the centre's", S_BA, 5, "ВАШ 007=007", {"50 0", "7 0"}, S_BA},
      {"across the wrap: 995 is 7 behind 3", S_BA, 3, "ВАШ 995=995",
       {"4 996 3", "11 996 996", "11 997 997", "11 998 998", "11 999 999", "11 1 1", "11 2 2", "11 3 3", "22 0"},
       S_PB},
      {"across the wrap the last ten", S_BA, 5, "ВАШ 990=990",
       {"11 991 994", "4 995 5", "11 995 995", "11 996 996", "11 997 997", "11 998 998", "11 999 999", "11 1 1",
        "11 2 2", "11 3 3", "11 4 4", "11 5 5", "22 0"},
       S_PB},
      {"across the wrap 3 is above 998", S_BA, 998, "ВАШ 003=003", {"50 0", "7 0"}, S_BA},
      {"after the numbering was set back every number is above", S_BA, 0, "ВАШ 999=999", {"50 0", "7 0"}, S_BA},
      {"the range up to 999 includes 999", S_BA, 999, "ВАШ 994=994",
       {"4 995 999", "11 995 995", "11 996 996", "11 997 997", "11 998 998", "11 999 999", "22 0"}, S_PB},
      {"at most the last ten", S_BA, 30, "ВАШ 005=005",
       {"11 6 20", "4 21 30", "11 21 21", "11 22 22", "11 23 23", "11 24 24", "11 25 25", "11 26 26",
        "11 27 27", "11 28 28", "11 29 29", "11 30 30", "22 0"},
       S_PB},
      {"in the rocket mode: the range is repeated there", S_BP1, 4, "ВАШ 002=002", {"4 3 4", "22 0"}, S_BP1},
      {"in the rocket mode a number above the centre's: nothing unconfirmed", S_BP1, 3, "ВАШ 007=007", {}, S_BP1},
      {"in the rocket mode across the wrap", S_BP1, 2, "ВАШ 998=998", {"4 999 2", "22 0"}, S_BP1},
      {"the timetable's block answers first", S_BT, 5, "ВАШ 005=005", {"36 0"}, S_BT},
      {"stop in work", S_PB, 5, "СТО", {"2 0"}, S_BA},
      {"stop in the alarm state: nothing", S_BA, 5, "СТО", {}, S_BA},
      {"the state in alarm", S_BA, 5, "ТЕК", {"5 0", "51 0", "5 0", "51 0"}, S_BA},
      {"the state in work", S_PB, 5, "ТЕК", {"19 0"}, S_PB},
      {"a confirmation in work", S_PB, 5, "Р005", {"19 0"}, S_PB},
      {"a confirmation of nothing never ends the rocket mode", S_BP1, 5, "Р000", {}, S_BP1},
      {"a confirmation above the centre's number", S_BP1, 5, "Р007", {"50 0"}, S_BP1},
      {"a confirmation across the wrap is not above the centre's number", S_BP1, 2, "Р999", {}, S_BP1},
      {"no such group", S_BA, 5, "ЧТО", {"6 8"}, S_BA},
  };
  groups([&](FarEnd& f) {
    // All rows share one connection, so whatever a row depends on is set again before its group is
    // sent.
    for (const Case& c : cases) {
      to_state(c.from);
      // A repeat left here by an earlier row would make settle() take an S_BP1 line for a busy
      // one.
      TABLIN[LINE].st1_line = S_NULL;
      // The timetable row needs the block in the timetable entry as well as in the line's state;
      // it is lifted after settle(), before the next row.
      if (c.from == S_BT) TABLIN[LINE].snp->status = S_BT;
      put_cnt_transmit(LINE, c.cnt);
      send(f, std::string("ЗЦЗЦ КС ") + c.group + " НННН  ");
      settle();
      TABLIN[LINE].snp->status = S_PB;
      // The list holds everything since the previous row, so an empty one also proves that setting
      // the state said nothing.
      EXPECT_EQ(si(), c.answers) << c.what;
      EXPECT_EQ(state(), c.to) << c.what;
    }
  });
}

TEST_F(ControlGroups, TheZzGroupByTheLinesState) {
  struct Case {
    t_stln from;
    V answers;
    t_stln to;
  };
  // S_PBR is the one row whose state changes: the group is answered as in work and the line moves
  // to S_PB. In the rocket mode the group gets no answer.
  const std::vector<Case> cases = {
      {S_PB, {"1 0"}, S_PB}, {S_BA, {"13 0"}, S_BA}, {S_BAr, {"13 0"}, S_BAr},
      {S_BAsn, {"18 0"}, S_BAsn}, {S_BP1, {}, S_BP1}, {S_PBR, {"1 0"}, S_PB},
  };
  groups([&](FarEnd& f) {
    for (const Case& c : cases) {
      to_state(c.from);
      send(f, "ЗЗ ");
      settle();
      EXPECT_EQ(si(), c.answers) << int(c.from);
      EXPECT_EQ(state(), c.to) << int(c.from);
    }
  });
}

}  // namespace
