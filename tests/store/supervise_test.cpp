// The store's supervision on the simulated clock: working periods as a
// table; directions switched out of and into their periods with their
// lines' commands; the ten-minute and day-change commands; the waiting
// telegrams aged, marked slow, warned about and moved at most ten a list a
// minute; telegrams held by a line too long; the rockets' timeline with
// the default times.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protlog/protlog.h"
#include "store/store_check.h"
#include "store/store_fixture.h"
#include "support/protocol.h"

namespace {

class Supervise : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // The protocol on, printed by nobody: its direction gets line 39.
    ASSERT_EQ(prot_st(), 0);
    STB_PROT->line1 = 39;
    STB_PROT->kline = 1;
    TABLIN[39].t_prot = 1;
    from = 0;
  }
  // Everything out of the store: the schemes' directions and the attention list.
  void empty_store() {
    in_line(20, [&] {
      for (int n : {10, 21, 22, 50})
        for (int prt = 0; prt < 5; ++prt)
          while (c_give_comm(n, 0, prt) > 0) c_delete(c_give_arx(CAT[n].COMM[prt]));
    });
    while (AT_QUE) att_att_del(AT_QUE);
  }
  void TearDown() override {
    if (STB_PROT) STB_PROT->line1 = -1;
    StoreTest::TearDown();
  }
  void at(int day, int h, int m, int s = 0) {
    plat::use_sim_clock(plat::WallTime{2026, 12, day, h, m, s, 0});
    time_read_dos();
  }
  // The whole week of a direction: one period every day.
  void week(STB_ROUTE& np, int sh, int sm, int eh, int em) {
    own = SBLOCK_TIME{};
    for (auto& e : own.bl_tim) {
      e.obx = -1;
      e.st_hour = uint8_t(sh);
      e.st_min = uint8_t(sm);
      e.en_hour = uint8_t(eh);
      e.en_min = uint8_t(em);
    }
    np.blt = &own;
  }
  uint32_t put(int32_t ind6, int prt, const std::string& t = "WAITING") {
    t_pascom p = tln(ind6, prt, 4, uint16_t(t.size()));
    return c_creat(&p, t.c_str()) ? p.dcom : 0;
  }
  // The commands posted to a line since the last call, as {line, code,
  // word 1}.
  std::vector<std::tuple<int, int, int>> posted(int line = 33) {
    std::vector<std::tuple<int, int, int>> v;
    for (uint16_t k = READ_KYR; k != READ_KYW; k = uint16_t((k + 1) & (RSBUF_SIZE - 1)))
      if (RSBUF_READ[k].sourc == EV_CMD && RSBUF_READ[k].line == line)
        v.push_back({int(RSBUF_READ[k].line), int(RSBUF_READ[k].s), int16_t(RSBUF_READ[k].p.inf[0])});
    rs_read_null();
    return v;
  }
  std::vector<std::string> protocol() { return zuvtest::protocol_lines(1, &from); }
  bool logged(const std::string& what) {
    for (const std::string& l : protocol())
      if (l.find(what) != std::string::npos) return true;
    return false;
  }
  // The minute check outside a process: its yields return at once. (A run
  // of bodies in slots leaves the kernel as before the start of work.)
  void minute() {
    START_ZUV = 0;
    sob_tim_min();
  }
  SBLOCK_TIME own{};
  int32_t from = 0;
};

TEST_F(Supervise, WorkingPeriodsAsATable) {
  struct Case {
    const char* what;
    int sh, sm, eh, em;  // the period (sh 31: no limited period)
    int h, m;            // now
    int inside;
  } cases[] = {
      {"ending at 18:00, at 18:00", 8, 0, 18, 0, 18, 0, 1},
      {"ending at 18:00, at 18:01", 8, 0, 18, 0, 18, 1, 0},
      {"ending at 18:00, before 08:00", 8, 0, 18, 0, 7, 59, 0},
      {"22:00-06:00 at 23:00", 22, 0, 6, 0, 23, 0, 1},
      {"22:00-06:00 at 05:00", 22, 0, 6, 0, 5, 0, 1},
      {"22:00-06:00 at 12:00", 22, 0, 6, 0, 12, 0, 0},
      {"start equal to end", 9, 0, 9, 0, 9, 0, 0},
      {"hour 31: the whole day", 31, 0, 0, 0, 3, 0, 1},
  };
  for (const Case& c : cases) {
    week(*TB_NAPR[32], c.sh, c.sm, c.eh, c.em);
    at(21, c.h, c.m);
    EXPECT_EQ(prow_bw(32), c.inside) << c.what;
  }
  EXPECT_EQ(prow_bw(20), 1) << "no schedule of its own";
}

TEST_F(Supervise, ADirectionLeavesAndReentersItsPeriodWithItsLines) {
  STB_ROUTE& np = *TB_NAPR[32];  // an office direction, line 33
  week(np, 8, 0, 18, 0);
  TABLIN[33].state_line = S_PB;
  rs_read_null();
  at(21, 17, 50);
  minute();
  EXPECT_EQ(posted(), (std::vector<std::tuple<int, int, int>>{{33, 15, 0}})) << "ten minutes before the end";
  at(21, 18, 0);
  minute();
  EXPECT_EQ(np.status, S_PB) << "18:00 is inside";
  EXPECT_TRUE(posted().empty());
  at(21, 18, 1);
  minute();
  EXPECT_EQ(np.status, S_BT);
  EXPECT_EQ(posted(), (std::vector<std::tuple<int, int, int>>{{33, 4, S_BT}}));
  EXPECT_EQ(TABLIN[33].state_line_priv, S_PB);
  // Still outside: a line not in S_BT is told again, one in S_BT is not.
  at(21, 18, 2);
  minute();
  EXPECT_EQ(posted(), (std::vector<std::tuple<int, int, int>>{{33, 4, S_BT}}));
  TABLIN[33].state_line = S_BT;
  at(21, 18, 3);
  minute();
  EXPECT_TRUE(posted().empty());
  at(21, 23, 50);
  minute();
  EXPECT_EQ(posted(), (std::vector<std::tuple<int, int, int>>{{33, 14, 0}})) << "the day change ahead";
  // Back inside at 08:00 the next day: out of S_BT into S_BA.
  at(22, 8, 0);
  minute();
  EXPECT_EQ(np.status, S_PB);
  EXPECT_EQ(posted(), (std::vector<std::tuple<int, int, int>>{{33, 4, S_BA}}));
  // A trunk without a schedule is never switched.
  EXPECT_EQ(TB_NAPR[20]->status, S_PB);
}

TEST_F(Supervise, WaitingTelegramsAgeOnlyWhileTheirDirectionWorks) {
  in_line(20, [&] {
    put(200001, 3);
    put(123250, 3);
  });
  TB_NAPR[32]->status = S_BT;
  corr_que_time(10);
  corr_que_time(10);
  EXPECT_EQ(QUE[1].time_que, 20);
  EXPECT_EQ(QUE[2].time_que, 0) << "outside its working period";
}

TEST_F(Supervise, AtMostTenDelayedTelegramsOfAListMoveInAMinute) {
  std::vector<uint32_t> slots;
  in_line(20, [&] {
    for (int k = 0; k < 11; ++k) slots.push_back(put(300001, 2));  // direction 21, bypass 22
  });
  for (uint32_t s : slots) QUE[s].time_que = TIME_DELAY[2];
  at(21, 10, 1);
  minute();
  EXPECT_EQ(c_give_comm(21, 0, 2), 1);
  EXPECT_EQ(c_give_comm(22, 0, 2), 10);
  EXPECT_EQ(list(21, 0, 2), std::vector<uint32_t>{slots[10]}) << "the first ten moved";
  EXPECT_EQ(QUE[slots[10]].pr_slow, 0) << "below TIME_WAIT it is not slow";
  EXPECT_EQ(check_store(), "");
  // Moved twice: never again.
  t_pascom p{};
  pasp_read(&p, slots[0], F_PASP);
  EXPECT_EQ(p.numroute, 1);
  EXPECT_EQ(TB_NAPR[21]->slow_qw, 0);
  QUE[slots[10]].time_que = TIME_WAIT[2];
  TB_NAPR[21]->obxBD = 1;  // kept where it is
  at(21, 10, 2);
  minute();
  EXPECT_EQ(QUE[slots[10]].pr_slow, 1) << "waited TIME_WAIT: slow";
  EXPECT_EQ(TB_NAPR[21]->slow_qw, 1);
  in_line(20, [&] { c_delete(c_give_arx(slots[10])); });
  at(21, 10, 3);
  minute();
  EXPECT_EQ(TB_NAPR[21]->slow_qw, 0) << "the slow flags are recomputed every minute";
}

TEST_F(Supervise, APriorityOneTelegramIsWatchedInItsWarningWindow) {
  uint32_t first = 0, second = 0;
  in_line(20, [&] {
    first = put(200001, 1);
    second = put(200001, 1);
  });
  ASSERT_EQ(TIME_DELAY[1], 240);
  TB_NAPR[20]->obxBD = 1;  // keep them where they are
  struct Case {
    int32_t waited;
    bool warned;
  } cases[] = {{120, false}, {121, true}, {200, true}, {241, true}, {242, false}};
  for (const Case& c : cases) {
    protocol();
    QUE[first].time_que = c.waited;
    QUE[second].time_que = 200;
    minute();
    EXPECT_EQ(logged("Проследите за АВИА на напр:020"), c.warned) << c.waited;
  }
  // Only the first of its list.
  QUE[first].time_que = 0;
  minute();
  EXPECT_FALSE(logged("АВИА"));
}

TEST_F(Supervise, TelegramsHeldByALineTooLongAreReported) {
  TABLIN[20].state_line = S_PB;
  in_line(20, [&] {
    put(200001, 3);
    t_pascom* c = c_give();
    ASSERT_NE(c, nullptr);
    free_mem(c, 0);
  });
  protocol();
  plat::sim_advance_ms(1199 * 1000);
  time_read_dos();
  START_ZUV = 0;
  CheckTlgMod();
  EXPECT_FALSE(logged("Задержка выдачи"));
  plat::sim_advance_ms(2000);
  time_read_dos();
  CheckTlgMod();
  const std::vector<std::string> l = protocol();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0], cp866::to_utf8(alarm_row() + 2)) << "the alarm row first";
  EXPECT_NE(l[1].find("Задержка выдачи тлг:00000001 на напр:020"), std::string::npos) << l[1];
}

// The default times: TIME_ROCKET 360, TIME_SXEM[0] 360, a check every ten
// seconds.
TEST_F(Supervise, ARocketsTimelineWithTheDefaultTimes) {
  ASSERT_EQ(TIME_ROCKET, 360);
  ASSERT_EQ(TIME_SXEM[0], 360);
  for (const int16_t control : {int16_t(360), int16_t(480)}) {
    SCOPED_TRACE(control);
    TIME_SXEM[0] = control;
    // The second time the service direction is not the processing
    // workplace, whose telegrams are never deleted.
    STB_SD = control == 360 ? STB_OBT : TB_NAPR[50];
    uint32_t slot = 0;
    in_line(20, [&] { slot = put(300001, 0, "ROCKET"); });  // direction 21, bypass 22
    ASSERT_EQ(attention_count(), 1);
    std::vector<int> moves, reports;
    int ended = 0, deleted = 0;
    for (int t = 10; t <= 480; t += 10) {
      plat::sim_advance_ms(10000);
      time_read_dos();
      const uint32_t since = QUE[slot].l_time;
      const uint32_t obt = uint32_t(c_give_comm(10, 0, 2));
      START_ZUV = 0;
      corr_que_time(10);
      prow_schem(10);
      if (QUE[slot].nom_napr != -1 && QUE[slot].l_time != since) moves.push_back(t);
      if (uint32_t(c_give_comm(10, 0, 2)) > obt) reports.push_back(t);
      if (!ended && attention_count() == 0) ended = t;
      if (!deleted && QUE[slot].nom_napr == -1) deleted = t;
    }
    // 120: to the bypass (which counts as two route changes: the bypass
    // and the move record it); 240, 300 and 360: to the service direction.
    EXPECT_EQ(moves, (std::vector<int>{120, 240, 300, 360}));
    if (control == 360) {
      EXPECT_EQ(QUE[slot].pr_slow, 1);
      // 60 and 180: the rocket's journal line with the state of its
      // direction (the trunk room's diagnostics); 360: not given.
      EXPECT_EQ(reports, (std::vector<int>{60, 180, 360})) << "its non-delivery reported once";
      EXPECT_EQ(ended, 370) << "its control ends";
      EXPECT_EQ(deleted, 0) << "never deleted";
      t_pascom r{};
      const uint32_t rep = CAT[10].COMME[2];
      ASSERT_NE(rep, NO_SLOT);
      std::string text(1000, '\0');
      pasp_read(&r, rep, F_PASP);
      pasp_read_inf(rep, text.data(), r.size, F_COMM);
      EXPECT_NE(cp866::to_utf8(text.c_str()).find("--- PАКЕТА КС 300001 НЕ ВЫДАНА HА 010"), std::string::npos)
          << cp866::to_utf8(text.c_str());
    } else {
      EXPECT_EQ(reports, (std::vector<int>{60, 180, 360, 420, 480}));
      EXPECT_EQ(deleted, 420) << "the first whole minute after TIME_ROCKET";
    }
    // Clean up: everything out of the store.
    empty_store();
  }
  TIME_SXEM[0] = 360;
  STB_SD = STB_OBT;
}

// A rocket deleted by its control leaves its control running until the end
// of TIME_SXEM[0]; a later rocket that takes the freed slot is under a
// control of its own and is not touched by the old one.
TEST_F(Supervise, ARocketsControlLeavesALaterRocketInItsSlotAlone) {
  TIME_SXEM[0] = 600;
  STB_SD = TB_NAPR[50];
  uint32_t slot = 0, later = 0;
  in_line(20, [&] { slot = put(300001, 0, "ROCKET"); });
  int deleted = 0;
  for (int t = 10; t <= 540; t += 10) {
    plat::sim_advance_ms(10000);
    time_read_dos();
    START_ZUV = 0;
    corr_que_time(10);
    prow_schem(10);
    if (!deleted && QUE[slot].nom_napr == -1) {
      deleted = t;
      // The freed slot is handed out again once the queue file is synced.
      ASSERT_EQ(store_sync(), 0);
      IDENT_COMM = slot - 1;
      in_line(20, [&] { later = put(300001, 0, "LATER ROCKET"); });
      ASSERT_EQ(later, slot);
    }
  }
  ASSERT_EQ(deleted, 420);
  const t_pascom p = stored_passport(slot);
  EXPECT_NE(QUE[slot].nom_napr, -1) << "the later rocket is still in the store";
  EXPECT_EQ(p.size, 12);
  EXPECT_NE(QUE[slot].sxem, nullptr) << "under its own control";
  // The old control's reports (at 480 and 540) say nothing of it: its own
  // control reports from 360 seconds on.
  char unic[16];
  std::snprintf(unic, sizeof unic, "%09lu", (unsigned long)p.unic);
  int reports = 0;
  for (const uint32_t r : list(10, 0, 2)) {
    const t_pascom rp = stored_passport(r);
    std::string text(rp.size, '\0');
    ASSERT_EQ(pasp_read_inf(r, text.data(), rp.size, F_COMM), 1);
    if (cp866::to_utf8(text.c_str()).find("--- PАКЕТА") == std::string::npos) continue;
    ++reports;
    EXPECT_EQ(text.find(unic), std::string::npos) << cp866::to_utf8(text.c_str());
  }
  EXPECT_EQ(reports, 4) << "at 360, 420, 480 and 540";
  empty_store();
  TIME_SXEM[0] = 360;
  STB_SD = STB_OBT;
}

}  // namespace
