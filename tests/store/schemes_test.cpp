// Distribution schemes and the attention list: a scheme telegram expanded
// into its copies with one member refused, the reports to the processing
// place, the end of the delivery control; which telegrams need attention
// and for how long; rockets' delivery control.
#include <gtest/gtest.h>

#include <cstring>

#include "store/store_fixture.h"

namespace {

// Fixture with one scheme, number 5, whose two members ask for three copies. The global scheme
// table points into this object, so it may be used only between SetUp and TearDown.
class Schemes : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // The second value is the number of copies: two for 200001 and one for 999001, which makes the
    // three members counted in the work record.
    members[0] = {200001, 2, 0, net_KC};
    members[1] = {999001, 1, 1, net_KC};  // no direction serves centre 999
    scheme = {5, 2, members};
    // The position in the table is the scheme number. The other entries must be null, so that a
    // search for scheme 6 finds nothing.
    for (auto& s : table) s = nullptr;
    table[5] = &scheme;
    TB_SXEM = table;
    Q_SXEM = 10;
    TABLIN[20].state_line = S_PB;
  }
  void TearDown() override {
    // The globals are detached before the base class cleans up; otherwise TB_SXEM would keep
    // pointing at a member of a destroyed fixture.
    TB_SXEM = nullptr;
    Q_SXEM = 0;
    StoreTest::TearDown();
  }
  // The texts waiting in queue 0 of the processing place (the reports).
  std::vector<std::string> reports() {
    std::vector<std::string> v;
    // Goes through the priorities 0 to 4 and only reads, so a report stays queued and is returned
    // again by the next call.
    for (int prt = 0; prt < 5; ++prt)
      for (uint32_t s : list(STB_OBT->num, 0, prt)) {
        // The passport is read first because its size tells how long the text buffer must be. The
        // text is stored in code page 866 and converted, so that it can be compared with the UTF-8
        // literals here.
        t_pascom p{};
        pasp_read(&p, s, F_PASP);
        std::string t(p.size, '\0');
        pasp_read_inf(s, t.data(), p.size, F_COMM);
        v.push_back(cp866::to_utf8(t));
      }
    return v;
  }
  S_SXIND members[2];
  S_SXEM scheme;
  S_SXEM* table[10];
};

// Follows one scheme telegram from its expansion through the report of the refused member and the
// delivery of one copy to the end of the control.
TEST_F(Schemes, ExpandedIntoCopiesWithOneMemberRefused) {
  S_WORK_SXEM* w = nullptr;
  uint32_t head = 0;
  in_line(0, [&] {
    t_pascom p = tln(123123, 2, 4);  // route = index = the centre's code: a scheme telegram
    p.schem = 5;
    const std::string text = "SCHEME TELEGRAM";
    p.size = uint16_t(text.size());
    ASSERT_EQ(c_creat(&p, text.c_str()), 1);
    head = p.schem_head;
  });
  // Both copies wait in direction 20 with the priority 2 of the original telegram; the third has
  // no slot and shows only in the work record.
  const std::vector<uint32_t> copies = list(20, 0, 2);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(head, copies[0]);
  // The queue elements of the copies share one work record, through which the control finds all of
  // them.
  w = QUE[copies[0]].sxem;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(QUE[copies[1]].sxem, w);
  EXPECT_EQ(w->k_member, 3);
  EXPECT_EQ(w->member[0], copies[0]);
  EXPECT_EQ(w->member[1], copies[1]);
  // NO_SLOT keeps the place of a refused copy and differs from 0, which follows the last member;
  // with 0 here the list would seem to end early.
  EXPECT_EQ(w->member[2], NO_SLOT) << "the refused member";
  EXPECT_EQ(w->member[3], 0u);
  t_pascom c1{}, c2{};
  pasp_read(&c1, copies[0], F_PASP);
  pasp_read(&c2, copies[1], F_PASP);
  EXPECT_EQ(c1.schem_head, head);
  EXPECT_EQ(c2.schem_head, head);
  // The record carries the number of the first copy, the same one the report prints below.
  EXPECT_EQ(w->unic, c1.unic);
  EXPECT_NE(c1.unic, c2.unic) << "each copy has its own number";
  ASSERT_NE(AT_QUE, nullptr);
  EXPECT_EQ(AT_QUE->type_att, at_SX);
  EXPECT_EQ(AT_QUE->dcom, head);
  EXPECT_EQ(AT_QUE->swx, w);
  const std::vector<std::string> r = reports();
  ASSERT_EQ(r.size(), 1u);
  // Pads the number with zeros to the report's eight digits, for example 1234 to 00001234. It
  // holds for numbers of up to eight digits.
  const std::string number = std::string(8 - std::to_string(c1.unic).size(), '0') + std::to_string(c1.unic);
  EXPECT_NE(r[0].find(" СХЕМА N:005  У."), std::string::npos) << r[0];
  EXPECT_NE(r[0].find("=" + number + " ------"), std::string::npos) << r[0];
  EXPECT_NE(r[0].find("индекса 999001П"), std::string::npos) << r[0];
  EXPECT_EQ(r[0].find("200001"), std::string::npos) << "members that got their copies are not listed";

  // Confirming a copy leaves the scheme's entry; the control ends after its
  // time with the end report, and the copies no longer point to the record.
  in_line(20, [&] {
    t_pascom* g = c_give();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(test_sx_end(g), 0) << "a copy still waits";
    ASSERT_EQ(c_destroy(g), 1);
    EXPECT_EQ(attention_count(), 1);
  });
  in_line(NLINES_TIME, [&] {
    // The argument is the time passed since the last walk. The entry outlives the moment when
    // exactly TIME_SXEM[2] is used up and ends at the next step, when the time is exceeded.
    prow_schem(int16_t(TIME_SXEM[2]));
    EXPECT_EQ(attention_count(), 1) << "not yet: the time plus one step";
    prow_schem(10);
    EXPECT_EQ(attention_count(), 0);
  });
  // The control's end clears the marks of the given copy and the waiting one alike; w must not be
  // read from here on.
  EXPECT_EQ(QUE[copies[0]].sxem, nullptr);
  EXPECT_EQ(QUE[copies[1]].sxem, nullptr);
  const std::vector<std::string> r2 = reports();
  // The report of the expansion is still queued beside the end report. Their order is not relied
  // on, so the end report is recognised by its heading.
  ASSERT_EQ(r2.size(), 2u);
  const std::string& end = r2[0].find("СХЕМЫ ---------") != std::string::npos ? r2[0] : r2[1];
  EXPECT_NE(end.find("СХЕМЫ ---------"), std::string::npos) << end;
  EXPECT_NE(end.find("КС 200001 ВЫДА"), std::string::npos) << "the copy given: " << end;
  EXPECT_NE(end.find("020 ЛН 000020/01 020 0000  "), std::string::npos) << end;
  EXPECT_NE(end.find("КС 200001 НЕ ВЫДА"), std::string::npos) << "the copy waiting: " << end;
}

// Three ways for a telegram with a scheme number to get no copies: a destination other than the
// own centre's code, the transit flag, and an unknown scheme.
TEST_F(Schemes, NotExpanded) {
  in_line(0, [&] {
    t_pascom p = tln(200200, 3, 4);  // another centre's code: stored once
    p.schem = 5;
    p.size = 4;
    ASSERT_EQ(c_creat(&p, "ONCE"), 1);
    // Stored as a single telegram, it is its own head: schem_head is its own slot, both in the
    // caller's passport and in the stored one.
    EXPECT_EQ(p.schem_head, p.dcom);
    t_pascom back{};
    pasp_read(&back, p.dcom, F_PASP);
    EXPECT_EQ(back.schem_head, p.dcom);
    p = tln(123123, 3, 4);
    p.schem = 5;
    p.transit = 1;  // a transit telegram is not expanded either
    p.size = 4;
    EXPECT_EQ(c_creat(&p, "TRAN"), 0) << "centre 123 index 123 routes nowhere";
    p = tln(123123, 3, 4);
    p.schem = 6;  // no such scheme
    p.size = 4;
    // Counted just before the call, because the earlier telegrams of this test may have left
    // entries of their own.
    const int entries = attention_count();
    EXPECT_EQ(c_creat(&p, "NONE"), 0);
    EXPECT_EQ(attention_count(), entries + 1) << "the refused scheme telegram is watched";
    EXPECT_EQ(AT_QUE->swx, nullptr);
  });
  // Of the three telegrams only the first is in the store; the refused two took no place in a
  // queue.
  EXPECT_EQ(TR_SOOB_QUE, 1u);
}

// A refusal of the very first copy fails the whole telegram, whereas a later member's refusal only
// leaves NO_SLOT in the record.
TEST_F(Schemes, FirstCopyRefusedRefusesTheTelegram) {
  members[0] = {999002, 1, 0, net_KC};
  in_line(0, [&] {
    // Taken before the telegram is created, so that a work record left behind by the failed
    // expansion would show as a difference.
    const uint32_t pool = mem_blocks();
    t_pascom p = tln(123123, 2, 4);
    p.schem = 5;
    p.size = 4;
    EXPECT_EQ(c_creat(&p, "FAIL"), 0);
    EXPECT_EQ(TR_SOOB_QUE, 1u) << "only the report to the protocol direction";
    // The report is taken from its queue before the pool is compared with its starting level.
    EXPECT_EQ(c_give_comm(STB_PROT->num, 0, 2), 1);
    EXPECT_EQ(mem_blocks(), pool) << "the work record is released";
  });
}

// A copy deleted during the control gives its slot to a later telegram: the
// end report lists the copies of the scheme only.
TEST_F(Schemes, TheEndReportLeavesOutASlotThatWentToAnotherTelegram) {
  in_line(0, [&] {
    t_pascom p = tln(123123, 2, 4);
    p.schem = 5;
    p.size = 6;
    ASSERT_EQ(c_creat(&p, "SCHEME"), 1);
  });
  const std::vector<uint32_t> copies = list(20, 0, 2);
  ASSERT_EQ(copies.size(), 2u);
  in_line(0, [&] {
    ASSERT_EQ(c_delete(c_give_arx(copies[1])), 1);
    ASSERT_EQ(store_sync(), 0);
    // The search for a free slot starts after IDENT_COMM, so one less than the freed slot makes
    // the next telegram land exactly there; the assertion on p.dcom confirms it.
    IDENT_COMM = copies[1] - 1;
    // Has the same destination as the deleted copy, so a report that trusted the slot number alone
    // would list two lines for 200001.
    t_pascom p = tln(200001, 2, 4);
    p.size = 5;
    ASSERT_EQ(c_creat(&p, "LATER"), 1);
    ASSERT_EQ(p.dcom, copies[1]);
  });
  in_line(NLINES_TIME, [&] {
    prow_schem(int16_t(TIME_SXEM[2]));
    prow_schem(10);
  });
  ASSERT_EQ(attention_count(), 0) << "the control ended";
  int ends = 0;
  for (const std::string& r : reports()) {
    // The report on the refused member is queued too and says nothing about the end, so it is
    // passed over.
    if (r.find("СХЕМЫ ---------") == std::string::npos) continue;
    ++ends;
    size_t lines = 0;
    // Each copy gives one line with its destination, and the search resumes one character after
    // the last hit: the waiting copy makes 1, the later telegram would make 2.
    for (size_t k = r.find("КС 200001"); k != std::string::npos; k = r.find("КС 200001", k + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << "the copy that waits, not the later telegram: " << r;
  }
  EXPECT_EQ(ends, 1);
}

// A record's mark is cleared only in a copy's element that still names it.
TEST_F(Schemes, DestroyLeavesAReusedSlotAlone) {
  // The records are filled by hand and no telegrams are stored: w names slots 8 and 9, although
  // the element of slot 9 already points to the other record.
  S_WORK_SXEM* w = creat_sxem(&scheme);
  S_WORK_SXEM* other = creat_rocket(9);
  ASSERT_NE(w, nullptr);
  w->member[0] = 8;
  w->member[1] = 9;
  QUE[8].sxem = w;
  QUE[9].sxem = other;  // slot 9 was freed and now holds a rocket
  EXPECT_EQ(destroy_sxem(w), 1);
  EXPECT_EQ(QUE[8].sxem, nullptr);
  EXPECT_EQ(QUE[9].sxem, other);
  // The rocket's record names slot 9 by itself, so destroying it clears the mark that the first
  // call had to leave.
  EXPECT_EQ(destroy_sxem(other), 1);
  EXPECT_EQ(QUE[9].sxem, nullptr);
  EXPECT_EQ(destroy_sxem(nullptr), 0);
  // The count is of copies, not of scheme entries: 2 for the first member and 1 for the second.
  EXPECT_EQ(sxem_k_member(&scheme), 3);
  EXPECT_EQ(sxem_size(&scheme), 12);
}

// Needs no scheme table: these telegrams are watched for their own priority, category and type.
class Attention : public StoreTest {};

TEST_F(Attention, WhichTelegramsAndForHowLong) {
  struct Case {
    const char* what;
    int prt, ctg, type;
    int kind;  // t_att, -1 none
  } const cases[] = {
      {"priority 2, category 0", 2, 0, 0, at_BP},
      {"crypto", 3, 1, 0, at_KRIPT},
      {"priority 3, category 4", 3, 4, 0, -1},
      {"a rocket", 0, 4, 0, at_ROCKET},
      {"a service rocket of category 0", 0, 0, 1, at_BP},
  };
  for (const Case& c : cases) {
    // Each case starts with an empty store, or the entry of the case before would still be there
    // when none is expected. The framework's own TearDown then matches the last SetUpStore.
    TearDown();
    SetUpStore(1000);
    in_line(0, [&] {
      t_pascom p = tln(200001, c.prt, c.ctg);
      p.type = uint16_t(c.type);
      p.size = 4;
      ASSERT_EQ(c_creat(&p, "WATCH"), 1) << c.what;
    });
    if (c.kind < 0) {
      EXPECT_EQ(AT_QUE, nullptr) << c.what;
      // There is no entry to look into, and the checks below would dereference a null pointer.
      continue;
    }
    ASSERT_NE(AT_QUE, nullptr) << c.what;
    EXPECT_EQ(AT_QUE->type_att, c.kind) << c.what;
    EXPECT_EQ(AT_QUE->swx != nullptr, c.kind == at_ROCKET) << c.what << ": only a rocket has a work record";
  }
}

TEST_F(Attention, AnEntryWithoutControlEndsAfterTenMinutesEvenWhileItWaits) {
  in_line(0, [&] {
    t_pascom p = tln(200001, 2, 0);
    p.size = 4;
    ASSERT_EQ(c_creat(&p, "WAIT"), 1);
  });
  ASSERT_EQ(TIME_SXEM[3], 600);
  // Here the clock decides: the simulated time is moved on and read in again before the walk. At
  // exactly 600 s the entry stays, at 601 s it goes.
  plat::sim_advance_ms(600 * 1000);
  time_read_dos();
  prow_schem(10);
  EXPECT_EQ(attention_count(), 1) << "600 s have passed, not more";
  plat::sim_advance_ms(1000);
  time_read_dos();
  prow_schem(10);
  EXPECT_EQ(attention_count(), 0);
  EXPECT_EQ(TR_SOOB_QUE, 1u) << "the telegram still waits";
}

// A confirmed rocket takes its entry and its delivery control with it.
TEST_F(Attention, ConfirmedRocketFreesItsControl) {
  TABLIN[20].state_line = S_PB;
  in_line(20, [&] {
    // The pool level before the rocket is created; confirmation has to bring it back to this
    // level, which shows that all three blocks were released.
    const uint32_t pool = mem_blocks();
    t_pascom p = tln(200001, 0, 4);
    p.size = 6;
    ASSERT_EQ(c_creat(&p, "ROCKET"), 1);
    EXPECT_EQ(mem_blocks(), pool + 3) << "the entry and the work record with its member list";
    t_pascom* g = c_give_r();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(c_destroy(g), 1);
    EXPECT_EQ(AT_QUE, nullptr);
    EXPECT_EQ(mem_blocks(), pool);
  });
}

// A rocket's control ends at TIME_SXEM[0] plus one step of the walk.
TEST_F(Attention, RocketControlEndsOnTime) {
  in_line(0, [&] {
    t_pascom p = tln(200001, 0, 4);
    p.size = 6;
    ASSERT_EQ(c_creat(&p, "ROCKET"), 1);
  });
  // Kept now, because the entry is gone by the time the queue element is checked.
  const uint32_t slot = AT_QUE->dcom;
  // The clock is not moved; the steps alone add up. The loop stops before their sum exceeds
  // TIME_SXEM[0]: with 60, for example, it would make six steps and the extra one after it would
  // end the control.
  for (int t = 10; t <= TIME_SXEM[0]; t += 10) prow_schem(10);
  EXPECT_EQ(attention_count(), 1);
  prow_schem(10);
  EXPECT_EQ(attention_count(), 0);
  EXPECT_EQ(QUE[slot].sxem, nullptr);
  EXPECT_EQ(QUE[slot].nom_que, 0) << "the telegram itself stays";
}

}  // namespace
