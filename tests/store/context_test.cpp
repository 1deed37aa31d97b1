// The context file and the restart of a cleanly ended store: the counters
// record with its running mark, the lines' records and the states they come
// back in, the size question, and the queues rebuilt in their old order.
#include <gtest/gtest.h>

#include <map>

#include "store/store_fixture.h"

namespace {

class Context : public StoreTest {
 protected:
  S_SUNIC counters() {
    std::string f = get("ZUV.SYS");
    S_SUNIC r{};
    sunic_decode(reinterpret_cast<const uint8_t*>(f.data()), r);
    return r;
  }
  // Writes the counters record as a power cut may have left it and starts
  // the store again on it.
  void start_with_counters(const S_SUNIC& r) {
    uint8_t raw[S_SUNIC_SIZE];
    sunic_encode(r, raw);
    ZUV_lseek(F_SYS, 0, 0);
    ZUV_write(F_SYS, raw, uint16_t(S_SUNIC_SIZE));
    restart(false);
    start_again();
  }
  void put_line_record(int line, int16_t state, uint16_t count) {
    S_SYSCONT r{state, S_RS, count, uint16_t(count + 1), uint16_t(count + 2), uint16_t(count + 3)};
    uint8_t raw[12];
    syscont_encode(r, raw);
    ZUV_lseek(F_SYS, 100 + 12 * line, 0);
    ZUV_write(F_SYS, raw, 12);
  }
  // The centre stops (orderly or not); start_again starts it on the same
  // files as the start-up does.
  void restart(bool orderly) {
    if (orderly) file_sys_e();
    store_reset();
    ZUV_closeall();
    F_A_ANSWER = F_NOTES = -1;
  }
  void start_again() {
    TR_SOOB_QUE = TR_SOOB_MOD = TR_SOOB_TRAN = TR_SOOB_BAD = 0;
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(cont_start_0(), 0);
    ASSERT_EQ(cont_start(), 0);
    ASSERT_EQ(tarx_start(), 0);
  }
};

TEST_F(Context, RunningMarkUntilTheOrderlyExit) {
  EXPECT_EQ(counters().norm_ret, 0) << "a new file: the centre runs";
  EXPECT_EQ(NORMAL_RET, 1) << "a file laid out anew: no abnormal end before";
  UNIC_COMM = 500;
  ASSERT_EQ(cont_flush_id(), 1);
  EXPECT_EQ(counters().norm_ret, 0);
  EXPECT_EQ(counters().un_comm, 500u);
  const uint32_t saved = counters().t_time;
  EXPECT_NE(saved, 0u);
  restart(true);
  EXPECT_EQ(counters().norm_ret, 1) << "the orderly exit";
  ASSERT_EQ(cont_start_0(), 0);
  EXPECT_EQ(NORMAL_RET, 1);
  EXPECT_EQ(UNIC_COMM, 500u);
  EXPECT_EQ(counters().norm_ret, 0) << "running again";
  EXPECT_EQ(counters().t_time, saved) << "the time of the last save stays for the stop statistics";
  restart(false);  // a crash
  ASSERT_EQ(cont_start_0(), 0);
  EXPECT_EQ(NORMAL_RET, 0) << "the next start sees the abnormal end";
}

TEST_F(Context, SecondCounterOfZeroIsReadAsOne) {
  UNIC_SERV = 0;
  cont_flush_id();
  restart(false);
  ASSERT_EQ(cont_start_0(), 0);
  EXPECT_EQ(UNIC_SERV, 1u);
  UNIC_SERV = 9999;
  EXPECT_EQ(get_unic_serv(), 9999u);
  EXPECT_EQ(UNIC_SERV, 1u);
}

// Counters out of their range start again at 1: the next unique number
// (0 would mark an ordinary telegram as a service one) and the slot taken
// last (0xFFFFFFFF would wrap to the slot 0 and refuse the first telegram).
TEST_F(Context, CountersOutOfRangeStartAgainAtOne) {
  struct Case {
    uint32_t ident, unic;
  } const cases[] = {{0xFFFFFFFFu, 0}, {1000, 99999999u}, {5000, 0xFFFFFFFFu}};
  for (const Case& c : cases) {
    start_with_counters(S_SUNIC{FALSE, c.ident, 0, c.unic, 1, 0});
    EXPECT_EQ(UNIC_COMM, 1u) << c.unic;
    in_line(20, [&] {
      t_pascom p = tln(200001);
      EXPECT_EQ(c_creat(&p, text_of(20).c_str()), 1) << c.ident;
      EXPECT_EQ(p.dcom, 1u) << c.ident;
      EXPECT_EQ(p.unic, 1u) << c.unic;
      EXPECT_EQ(c_delete(c_give_arx(p.dcom)), 1);
    });
  }
}

// The next unique number goes past every stored telegram's at each start,
// though the context file was kept: a counters record that did not reach
// the disk before a power cut hands out no number twice. The numbers are
// compared on their cycle, so one that wrapped is not pulled back.
TEST_F(Context, UniqueNumberPassesTheStoredTelegramsAtEveryStart) {
  struct Case {
    uint32_t first;  // the unique number of the first of three telegrams
    uint32_t kept;   // the next number the counters record holds at the cut
    uint32_t next;   // the next number after the start
  } const cases[] = {
      {500, 500, 503},            // the last three writes lost
      {500, 502, 503},            // the last one lost
      {500, 503, 503},            // nothing lost
      {500, 0, 503},              // a damaged record: 1, then raised
      {99999997u, 99999998u, 2},  // lost across the wrap
      {99999997u, 2, 2},          // wrapped and kept: not pulled back
      {99999997u, 40, 40},        // numbers ahead of the store stay
  };
  for (const Case& c : cases) {
    UNIC_COMM = c.first;
    std::vector<uint32_t> slots;
    in_line(20, [&] {
      for (int k = 0; k < 3; ++k) {
        t_pascom p = tln(200001);
        ASSERT_EQ(c_creat(&p, text_of(20).c_str()), 1);
        slots.push_back(p.dcom);
      }
    });
    S_SUNIC r = counters();
    r.un_comm = c.kept;
    start_with_counters(r);
    EXPECT_EQ(UNIC_COMM, c.next) << c.first << " kept " << c.kept;
    EXPECT_EQ(counters().un_comm, c.next) << "written back";
    in_line(20, [&] {
      for (uint32_t s : slots) EXPECT_EQ(c_delete(c_give_arx(s)), 1);
    });
  }
}

TEST_F(Context, LineRecordsAndTheStatesLinesComeBackIn) {
  struct Case {
    t_tpln type;
    t_stln stored;
    bool reserve;
    t_stln back;
  } const cases[] = {
      {tln_RKG, S_BD, false, S_BD},   {tln_RKG, S_PB, false, S_BA},  {tln_RKG, S_PB, true, S_PB},
      {tln_AKC, S_BD, false, S_PB},   {tln_OBT, S_BT, false, S_BT},  {tln_OBT, S_BA, false, S_PB},
      {tln_MAG, S_PB, false, S_CB},   {tln_MAG, S_BD, false, S_BD},  {tln_MAG, S_PB, true, S_PB},
      {tln_ODP, S_BAsn, false, S_BAsn}, {tln_ODP, S_PB, false, S_BA}, {tln_RS, S_BIT, false, S_BIT},
      {tln_ARX, S_PB, false, S_BA},   {tln_RS, t_stln(40), false, S_BD},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    TABLIN[k].type_line = c.type;
    put_line_record(int(k), c.stored, uint16_t(100 * k));
  }
  for (bool reserve : {false, true}) {
    isRESERV = reserve;
    ASSERT_EQ(cont_start(), 0);
    for (size_t k = 0; k < std::size(cases); ++k) {
      const Case& c = cases[k];
      if (c.reserve != reserve) continue;
      EXPECT_EQ(TABLIN[k].state_line, c.back) << "type " << c.type << " stored " << c.stored << " reserve " << reserve;
      EXPECT_EQ(TABLIN[k].count_rc, 100 * k);
      EXPECT_EQ(TABLIN[k].num_tr, 100 * k + 3);
    }
  }
  isRESERV = 0;
  // A line's record is written from its descriptor.
  TABLIN[3].state_line = S_BA;
  TABLIN[3].count_tr = 4321;
  ASSERT_EQ(cont_flush_line_n(3), 1);
  EXPECT_EQ(cont_flush_line_n(QLINES_TOTAL), 0);
  std::string f = get("ZUV.SYS");
  S_SYSCONT r{};
  syscont_decode(reinterpret_cast<const uint8_t*>(f.data()) + 100 + 36, r);
  EXPECT_EQ(r.state_line, S_BA);
  EXPECT_EQ(r.count_tr, 4321);
  // An exchange direction without lines is blocked, whatever its period.
  TB_NAPR[40]->kline = 0;
  ASSERT_EQ(cont_start(), 0);
  EXPECT_EQ(TB_NAPR[40]->status, S_BD);
}

// A file from a configuration with fewer lines: after "yes" the new lines
// read as zero records; "no" stops the start-up.
TEST_F(Context, FileOfAnotherSizeAfterTheQuestion) {
  ZUV_chsize(F_SYS, 100 + 12 * 10);
  restart(false);
  P_LINE = NLINES_FON;  // the start-up asks as the console
  START_ZUV = 1;
  plat::key_inject(49, 'N');
  EXPECT_EQ(cont_start_0(), 1);
  ZUV_closeall();
  plat::key_inject(21, 'Y');
  ASSERT_EQ(cont_start_0(), 0);
  START_ZUV = 0;
  EXPECT_EQ(get("ZUV.SYS").size(), size_t(100 + 12 * QLINES_TOTAL));
  TABLIN[20].type_line = tln_MAG;
  ASSERT_EQ(cont_start(), 0);
  EXPECT_EQ(TABLIN[20].state_line, S_CB) << "a zero record: state S_RS, which a trunk turns into S_CB";
  EXPECT_EQ(TABLIN[20].count_rc, 0);
}

// The restart of a cleanly ended store: every list in its old order, the
// telegrams that were out with a line back at the front of queue 0 as
// returned, the bitmap and the counters as they were.
TEST_F(Context, RestartRebuildsTheQueuesInTheirOrder) {
  for (int l : {20, 21, 22, 32}) TABLIN[l].state_line = S_PB;
  std::map<uint32_t, std::string> texts;
  auto put = [&](int32_t ind, int prt, const std::string& t) {
    t_pascom p = tln(ind, prt);
    p.size = uint16_t(t.size());
    EXPECT_EQ(c_creat(&p, t.c_str()), 1);
    texts[p.dcom] = t;
    return p.dcom;
  };
  uint32_t given = 0, returned = 0;
  in_line(20, [&] {
    for (int k = 0; k < 6; ++k) put(200001, 3, "THREE " + std::to_string(k) + std::string(size_t(k * 300), 'x'));
    for (int k = 0; k < 3; ++k) put(200001, 1, "ONE " + std::to_string(k));
    put(123110, 2, "OFFICE");
    t_pascom* c = c_give();  // priority 1 first: out with the line at the stop
    given = c->dcom;
    for (int k = 0; k < 2; ++k) {  // two of priority 1 sent
      c = c_give();
      c->ncom_tr = uint16_t(k);
      c_destroy(c);
    }
    c = c_give();  // the first of priority 3, returned to the head
    returned = c->dcom;
    c_back(c, 1);
    put(200001, 3, "STORED AFTER THE RETURN");
  });
  std::map<std::tuple<int, int, int>, std::vector<uint32_t>> before;
  for (int n : {20, 31})
    for (int q = 0; q < 3; ++q)
      for (int p = 0; p < 5; ++p) before[{n, q, p}] = list(n, q, p);
  ASSERT_EQ(before[std::make_tuple(20, 1, 1)], std::vector<uint32_t>{given});
  ASSERT_EQ(before[std::make_tuple(20, 0, 3)].front(), returned);
  const uint32_t zan = inf_zan(), q0 = TR_SOOB_QUE, q1 = TR_SOOB_MOD, q2 = TR_SOOB_TRAN;
  std::vector<uint8_t> zone(inf_zone, inf_zone + 1000 / 8);
  const uint32_t unic = UNIC_COMM, ident = IDENT_COMM;

  restart(true);
  start_again();

  EXPECT_EQ(UNIC_COMM, unic);
  EXPECT_EQ(IDENT_COMM, ident);
  EXPECT_EQ(inf_zan(), zan);
  EXPECT_EQ(std::vector<uint8_t>(inf_zone, inf_zone + 1000 / 8), zone);
  EXPECT_EQ(TR_SOOB_QUE, q0 + q1);
  EXPECT_EQ(TR_SOOB_MOD, 0u);
  EXPECT_EQ(TR_SOOB_TRAN, q2);
  std::vector<uint32_t> one = before[std::make_tuple(20, 0, 1)];
  one.insert(one.begin(), given);
  EXPECT_EQ(list(20, 0, 1), one) << "the telegram that was out comes first";
  EXPECT_EQ(list(20, 0, 3), before[std::make_tuple(20, 0, 3)]) << "the returned one is still at the head";
  EXPECT_EQ(list(20, 2, 0), before[std::make_tuple(20, 2, 0)]);
  EXPECT_EQ(list(31, 0, 2), before[std::make_tuple(31, 0, 2)]);
  EXPECT_EQ(list(20, 1, 1), std::vector<uint32_t>{});
  t_pascom p{};
  pasp_read(&p, given, F_PASP);
  EXPECT_EQ(p.status, 3) << "given when the centre stopped: returned";
  for (auto& [slot, t] : texts) {
    std::string back(t.size(), '\0');
    ASSERT_EQ(pasp_read_inf(slot, back.data(), uint16_t(t.size()), F_COMM), 1) << slot;
    EXPECT_EQ(back, t) << slot;
  }
  // Storing goes on where it stopped.
  TABLIN[20].state_line = S_PB;
  in_line(20, [&] {
    const uint32_t s = put(200001, 3, "AFTER THE RESTART");
    EXPECT_EQ(s, ident + 1);
    EXPECT_EQ(list(20, 0, 3).back(), s);
  });
}

// Slots whose passport or chain is not sound are not queued again, and a
// chain that crosses another gives its blocks back.
TEST_F(Context, RestartFreesUnsoundSlots) {
  uint32_t a = 0, b = 0, c = 0;
  in_line(20, [&] {
    auto put = [&](const std::string& t) {
      t_pascom p = tln(200001);
      p.size = uint16_t(t.size());
      c_creat(&p, t.c_str());
      return p.dcom;
    };
    a = put("DAMAGED PASSPORT");
    b = put(std::string(600, 'b'));
    c = put(std::string(600, 'c'));
  });
  // a's passport loses its slot; c's chain runs through its first block
  // twice.
  t_pascom p{};
  pasp_read(&p, a, F_PASP);
  p.dcom = 0;
  pasp_write(&p, a);
  const uint32_t c1 = QUE[c].text_bl;
  uint8_t raw[512];
  ZUV_lseek(F_COMM, int32_t(c1 * 512), 0);
  ZUV_read(F_COMM, raw, 512);
  S_INF_BUF blk;
  inf_buf_decode(raw, blk);
  const uint32_t c2 = blk.sled;
  ZUV_lseek(F_COMM, int32_t(c2 * 512), 0);
  ZUV_read(F_COMM, raw, 512);
  inf_buf_decode(raw, blk);
  blk.sled = c1;
  inf_buf_encode(blk, raw);
  ZUV_lseek(F_COMM, int32_t(c2 * 512), 0);
  ZUV_write(F_COMM, raw, 512);
  const uint32_t zan = inf_zan();
  restart(true);
  start_again();
  EXPECT_EQ(list(20, 0, 3), std::vector<uint32_t>{b});
  EXPECT_EQ(QUE[a].nom_napr, -1);
  EXPECT_EQ(QUE[c].nom_napr, -1);
  EXPECT_EQ(inf_zan(), 2u) << "only b's chain is taken (" << zan << " before)";
  EXPECT_EQ(TR_SOOB_QUE, 1u);
  SQUE_D r{};
  ASSERT_EQ(read_que(&r, a, F_QUE), 1);
  EXPECT_EQ(r.nom_napr, -1);
}

}  // namespace
