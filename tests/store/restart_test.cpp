// The start of the current archive after a crash: the lists, the bitmap and
// the attention list rebuilt from the queue file and the passports in their
// old order, telegrams that were being given back in queue 0; damaged
// telegrams reported in "Comm.bad" and freed; the downtime added to the
// waiting times outside the working periods; a context file laid out anew
// raised from the passports; the order of the queues across restarts
// whatever their 16-bit ordinals did.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "store/store_check.h"
#include "store/store_fixture.h"

namespace {

using Slots = std::vector<uint32_t>;
using Lists = std::map<std::tuple<int, int, int>, Slots>;

class Restart : public StoreTest {
 protected:
  // Memory is dropped as by a crash (or the orderly end), the files stay.
  void restart(bool orderly = false) {
    if (orderly) file_sys_e();
    store_reset();
    ZUV_closeall();
    F_A_ANSWER = F_NOTES = -1;
  }
  void start_again(int cont = 0) {
    TR_SOOB_QUE = TR_SOOB_MOD = TR_SOOB_TRAN = TR_SOOB_BAD = 0;
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(cont_start_0(), cont);
    ASSERT_EQ(cont_start(), 0);
    ASSERT_EQ(tarx_start(), 0);
  }
  uint32_t put(int32_t ind6, int prt, const std::string& t, int ctg = 4) {
    t_pascom p = tln(ind6, prt, ctg, uint16_t(t.size()));
    if (!c_creat(&p, t.c_str())) return 0;
    texts[p.dcom] = t;
    return p.dcom;
  }
  Lists lists() {
    Lists l;
    for (int n = 1; n < MAX_QNAPR; ++n)
      for (int q = 0; q < 3; ++q)
        for (int p = 0; p < 5; ++p)
          if (cat_yk(n) && cat_yk(n)->KCOMM[q * 5 + p]) l[{n, q, p}] = list(n, q, p);
    return l;
  }
  static std::set<uint32_t> attention() {
    std::set<uint32_t> s;
    for (const S_ATTENTION* a = AT_QUE; a; a = a->next) s.insert(a->dcom);
    return s;
  }
  void texts_are_whole() {
    for (auto& [slot, t] : texts) {
      if (QUE[slot].nom_napr == -1) continue;
      std::string back(t.size(), '\0');
      ASSERT_EQ(pasp_read_inf(slot, back.data(), uint16_t(t.size()), F_COMM), 1) << slot;
      EXPECT_EQ(back, t) << slot;
    }
  }
  t_pascom passport(uint32_t slot) {
    t_pascom p{};
    pasp_read(&p, slot, F_PASP);
    return p;
  }
  void at(int day, int h, int m) {
    plat::use_sim_clock(plat::WallTime{2026, 12, day, h, m, 0, 0});
    time_read_dos();
  }
  std::map<uint32_t, std::string> texts;
};

TEST_F(Restart, AfterACrashTheListsBitmapAndAttentionComeBack) {
  TABLIN[20].state_line = TABLIN[21].state_line = S_PB;
  Slots given;
  in_line(20, [&] {
    for (int prt = 0; prt < 5; ++prt)
      for (int k = 0; k < 4; ++k) put(200001, prt, "TRUNK " + std::to_string(prt) + std::string(size_t(k * 400), 'x'));
    for (int k = 0; k < 5; ++k) put(123110, 1 + k % 4, "OFFICE " + std::to_string(k), k == 2 ? 1 : 4);
    put(300001, 2, "BYPASSED TRUNK");
    // Two are out on the line at the stop, three were sent, one returned.
    for (int k = 0; k < 5; ++k) {
      t_pascom* c = k == 0 ? c_give_r() : c_give();
      ASSERT_NE(c, nullptr);
      if (k < 2) {
        given.push_back(c->dcom);
        free_mem(c, 0);
      } else if (k < 4) {
        c_destroy(c);
      } else {
        c_back(c, 1);
      }
    }
    put(200001, 3, "STORED LAST");
  });
  ASSERT_EQ(c_give_comm_all(20, 1), 2);
  Lists before = lists();
  const std::set<uint32_t> att = attention();
  const std::vector<uint8_t> zone(inf_zone, inf_zone + 1000 / 8);
  const uint32_t unic = UNIC_COMM, ident = IDENT_COMM, q0 = TR_SOOB_QUE, q1 = TR_SOOB_MOD, q2 = TR_SOOB_TRAN;
  ASSERT_EQ(check_store(), "");

  restart();
  start_again();

  EXPECT_EQ(check_store(), "");
  EXPECT_EQ(UNIC_COMM, unic);
  EXPECT_EQ(IDENT_COMM, ident);
  EXPECT_EQ(std::vector<uint8_t>(inf_zone, inf_zone + 1000 / 8), zone) << "the bitmap";
  EXPECT_EQ(TR_SOOB_QUE, q0 + q1);
  EXPECT_EQ(TR_SOOB_MOD, 0u);
  EXPECT_EQ(TR_SOOB_TRAN, q2);
  // The telegrams that were out come first in queue 0, with status 3.
  for (uint32_t s : given) {
    const auto key = std::make_tuple(20, 0, int(QUE[s].nom_prt));
    before[key].insert(before[key].begin(), s);
    before[std::make_tuple(20, 1, int(QUE[s].nom_prt))].clear();
    EXPECT_EQ(passport(s).status, 3) << s;
    EXPECT_EQ(QUE[s].nom_que, 0) << s;
  }
  std::erase_if(before, [](const auto& kv) { return kv.second.empty(); });
  EXPECT_EQ(lists(), before) << "every list in its old order";
  // The rockets and categories 0 and 1 of queue 0 are watched again.
  std::set<uint32_t> want;
  for (uint32_t s : att)
    if (QUE[s].nom_que == 0) want.insert(s);
  for (uint32_t s : given)
    if (passport(s).prt == 0) want.insert(s);
  EXPECT_EQ(attention(), want);
  texts_are_whole();
}

// One damaged telegram of each kind among sound ones: each is freed and
// reported in "Comm.bad" with its slot; a chain that runs through a block
// twice gives its blocks back at once; a direction the directions file no
// longer has sends its telegrams to the reset direction.
TEST_F(Restart, DamagedTelegramsAreReportedAndFreed) {
  uint32_t zero = 0, foreign = 0, loop = 0, cut = 0, orphan = 0, sound = 0;
  in_line(20, [&] {
    zero = put(200001, 3, "PASSPORT ZEROED");
    foreign = put(200001, 3, "PASSPORT OF ANOTHER TELEGRAM");
    loop = put(200001, 3, std::string(600, 'c'));
    cut = put(200001, 3, std::string(1200, 'k'));
    orphan = put(200001, 3, "ITS DIRECTION GOES");
    sound = put(200001, 3, "SOUND");
  });
  auto write_pasp = [&](uint32_t slot, auto change) {
    t_pascom p = passport(slot);
    change(p);
    pasp_write(&p, slot);
  };
  write_pasp(zero, [](t_pascom& p) { p = t_pascom{}; });
  write_pasp(foreign, [](t_pascom& p) { p.unic += 1000; });
  auto block = [&](uint32_t b) {
    uint8_t raw[512];
    ZUV_lseek(F_COMM, int32_t(b * 512), 0);
    ZUV_read(F_COMM, raw, 512);
    S_INF_BUF blk;
    inf_buf_decode(raw, blk);
    return blk;
  };
  auto put_block = [&](uint32_t b, const S_INF_BUF& blk) {
    uint8_t raw[512];
    inf_buf_encode(blk, raw);
    ZUV_lseek(F_COMM, int32_t(b * 512), 0);
    ZUV_write(F_COMM, raw, 512);
  };
  // The looping chain's last block leads back to its first.
  const uint32_t l1 = QUE[loop].text_bl, l2 = block(l1).sled;
  S_INF_BUF last = block(l2);
  last.sled = l1;
  put_block(l2, last);
  // The cut chain's second block belongs to another slot.
  const uint32_t k2 = block(QUE[cut].text_bl).sled;
  S_INF_BUF other = block(k2);
  other.nom = 999;
  put_block(k2, other);
  // The orphan's record names a direction that is not configured.
  SQUE_D r{};
  ASSERT_EQ(read_que(&r, orphan, F_QUE), 1);
  r.nom_napr = 777;
  write_que_0(r, orphan);
  write_pasp(orphan, [](t_pascom& p) { p.nnapr = 777; });

  restart();
  start_again();
  EXPECT_EQ(check_store(), "");
  for (uint32_t s : {zero, foreign, loop, cut}) EXPECT_EQ(QUE[s].nom_napr, -1) << s;
  EXPECT_EQ(QUE[orphan].nom_napr, 14) << "to the reset direction";
  EXPECT_EQ(passport(orphan).nnapr, 14) << "its passport follows";
  EXPECT_EQ(QUE[sound].nom_napr, 20);
  EXPECT_EQ(inf_zan(), 2u) << "only the sound chains are taken";
  EXPECT_EQ(TR_SOOB_QUE, 2u);
  const std::string bad = cp866::to_utf8(get("COMM.BAD"));
  for (uint32_t s : {zero, foreign, loop, cut})
    EXPECT_NE(bad.find("DCOM:" + std::to_string(s)), std::string::npos) << s << "\n" << bad;
  EXPECT_EQ(bad.find("DCOM:" + std::to_string(sound)), std::string::npos);
  EXPECT_NE(bad.find(std::string(100, 'c')), std::string::npos) << "a chain's first block is copied";
  // Freed slots take new telegrams again.
  in_line(20, [&] { EXPECT_NE(put(200001, 3, "AFTER"), 0u); });
}

// Working periods as a table of cases: the downtime between the stop and
// the start counts only where the direction works.
TEST_F(Restart, TheDowntimeCountsOnlyInsideTheWorkingPeriods) {
  struct Case {
    const char* what;
    int st_h, st_m, en_h, en_m;
    int from_day, from_h, from_m, to_day, to_h, to_m;
    uint32_t outside_min;
  } cases[] = {
      {"period to 18:00, out at 18:01", 8, 0, 18, 0, 21, 17, 0, 21, 19, 0, 59},
      {"22:00-06:00 over the night", 22, 0, 6, 0, 21, 20, 0, 22, 8, 0, 2 * 60 - 1 + 2 * 60},
      {"start equal to end: all day outside", 9, 0, 9, 0, 21, 10, 0, 21, 12, 30, 150},
      {"no limited period (hour 31)", 31, 0, 0, 0, 21, 10, 0, 23, 10, 0, 0},
      // 17:00-24:00 has 60 minutes inside, a whole day 600, 00:00-09:00 60.
      {"two whole days and two part days", 8, 0, 17, 59, 21, 17, 0, 24, 9, 0, 360 + 2 * 840 + 480},
  };
  STB_ROUTE& np = *TB_NAPR[30];
  for (const Case& c : cases) {
    for (auto& e : np.blt->bl_tim) {
      e.st_hour = uint8_t(c.st_h);
      e.st_min = uint8_t(c.st_m);
      e.en_hour = uint8_t(c.en_h);
      e.en_min = uint8_t(c.en_m);
    }
    at(c.to_day, c.to_h, c.to_m);
    uint32_t now = zuv_now();
    at(c.from_day, c.from_h, c.from_m);
    uint32_t since = zuv_now();
    (void)since;
    uint32_t s = since, n = now;
    EXPECT_EQ(skip_BT_in_slow(30, &n, &s), c.outside_min * 60) << c.what;
  }
  uint32_t n = 100, s = 50;
  EXPECT_EQ(skip_BT_in_slow(20, &n, &s), 0u) << "a direction without its own schedule";
  EXPECT_EQ(n, ZUV_TIME_FLOOR) << "both times raised to 1990";
}

TEST_F(Restart, TheDowntimeIsAddedToTheWaitingTimes) {
  at(21, 10, 0);
  uint32_t trunk = 0, office = 0;
  in_line(20, [&] {
    trunk = put(200001, 3, "TRUNK");
    office = put(123100, 4, "OFFICE WITH A SCHEDULE 08.00-17.30");
  });
  ASSERT_EQ(QUE[office].nom_napr, 30);
  restart();
  at(21, 19, 0);  // nine hours later
  start_again();
  EXPECT_EQ(QUE[trunk].time_que, 9 * 3600) << "no schedule: the whole downtime";
  EXPECT_EQ(QUE[office].time_que, 9 * 3600 - 89 * 60) << "17:31 to 19:00 is outside its period";
}

// A context file laid out anew: the numbers continue past those of the
// stored telegrams.
TEST_F(Restart, ALaidOutContextFileIsRaisedFromThePassports) {
  uint32_t last = 0;
  in_line(20, [&] {
    for (int k = 0; k < 3; ++k) put(200001, 3, "NUMBERED");
  });
  last = UNIC_COMM - 1;
  t_pascom p = passport(1);
  p.ln_rec = 7;
  p.ncom_rec = 345;
  p.ncoms_rec = 346;
  p.ln_tr = 8;
  p.ncom_tr = 12;
  p.ncoms_tr = 13;
  pasp_write(&p, 1);
  restart();
  ZUV_remove("C:\\ZUV.SYS");
  start_again(2);
  EXPECT_EQ(UNIC_COMM, last + 1) << "the next unique number is past every stored one";
  EXPECT_EQ(TABLIN[7].count_rc, 345);
  EXPECT_EQ(TABLIN[7].num_rc, 346);
  EXPECT_EQ(TABLIN[8].count_tr, 12);
  EXPECT_EQ(TABLIN[8].num_tr, 13);
  restart();
  start_again();
  EXPECT_EQ(UNIC_COMM, last + 1) << "written back into the context file";
  EXPECT_EQ(TABLIN[7].count_rc, 345);
}

// An office or trunk line stores a telegram it took in, then counts it: a
// stop between the two leaves the newest telegram of the line uncounted,
// and the sender's repeat would be stored again. The start counts it; it
// leaves the counts alone when the newest telegram was counted, is not one
// the line counts (a service telegram), was counted before the numbering
// was set back, or is of an earlier day (the day's count was zeroed since).
TEST_F(Restart, ATelegramStoredAndNotCountedBeforeTheStopIsCountedAtTheStart) {
  struct Case {
    const char* what;
    t_tpln type;
    uint16_t count, num;  // the line's counts at the stop
    uint16_t ncom, ncoms;  // the newest telegram's numbers
    int ctg, ptype, days_ago;
    uint16_t want_count, want_num;
  };
  const Case cases[] = {
      {"office, not counted", tln_ODP, 41, 7, 42, 8, 4, 0, 0, 42, 8},
      {"office, counted", tln_ODP, 42, 8, 42, 8, 4, 0, 0, 42, 8},
      {"office, after 999", tln_ODP, 999, 7, 1, 8, 4, 0, 0, 1, 8},
      {"office, a subscriber's telegram", tln_ODP, 41, 7, 42, 8, 4, 3, 0, 42, 8},
      {"office, a service telegram (never counted)", tln_ODP, 41, 7, 42, 8, 5, 1, 0, 41, 7},
      {"office, a subscriber's service telegram", tln_ODP, 41, 7, 42, 8, 5, 3, 0, 41, 7},
      {"office, the numbering started again since", tln_ODP, 0, 8, 1, 8, 4, 0, 0, 0, 8},
      {"office, counted on an earlier day", tln_ODP, 0, 0, 1, 1, 4, 0, 1, 0, 0},
      {"office, a number further on", tln_ODP, 41, 7, 43, 8, 4, 0, 0, 41, 7},
      {"trunk, not counted", tln_MAG, 123, 5, 124, 6, 4, 0, 0, 124, 6},
      {"trunk, after 9999", tln_MAG, 9999, 5, 0, 6, 4, 0, 0, 0, 6},
      {"trunk, a service telegram", tln_MAG, 123, 5, 124, 6, 5, 1, 0, 123, 5},
      {"trunk, counted", tln_MAG, 124, 6, 124, 6, 4, 0, 0, 124, 6},
      {"an operator's line", tln_RM, 41, 7, 42, 8, 4, 0, 0, 41, 7},
  };
  const int first = 1;  // case k on line first + k
  in_line(20, [&] {
    for (size_t k = 0; k < std::size(cases); ++k) {
      // An older telegram of the line, counted, then the newest one.
      for (int n = 0; n < 2; ++n) {
        const uint32_t slot = put(200001, 3, "TAKEN IN");
        ASSERT_NE(slot, 0u);
        t_pascom p = passport(slot);
        const Case& c = cases[k];
        p.ln_rec = uint16_t(first + int(k));
        p.ncom_rec = n ? c.ncom : c.count;
        p.ncoms_rec = n ? c.ncoms : c.num;
        p.ctg = uint8_t(n ? c.ctg : 4);
        p.type = uint8_t(n ? c.ptype : 0);
        p.rc_time = zuv_now() - uint32_t(c.days_ago) * 86400u - (n ? 0 : 60);
        pasp_write(&p, slot);
      }
    }
  });
  auto types = [&] {
    for (size_t k = 0; k < std::size(cases); ++k) TABLIN[first + int(k)].type_line = cases[k].type;
  };
  types();
  for (size_t k = 0; k < std::size(cases); ++k) {
    DESLN& d = TABLIN[first + int(k)];
    d.count_rc = cases[k].count;
    d.num_rc = cases[k].num;
    cont_flush_line_n(first + int(k));
  }
  restart();
  TR_SOOB_QUE = TR_SOOB_MOD = TR_SOOB_TRAN = TR_SOOB_BAD = 0;
  ASSERT_EQ(start(), 0);
  ASSERT_EQ(cont_start_0(), 0);
  ASSERT_EQ(cont_start(), 0);
  types();
  ASSERT_EQ(tarx_start(), 0);
  for (size_t k = 0; k < std::size(cases); ++k) {
    const DESLN& d = TABLIN[first + int(k)];
    EXPECT_EQ(d.count_rc, cases[k].want_count) << cases[k].what;
    EXPECT_EQ(d.num_rc, cases[k].want_num) << cases[k].what;
  }
  // The counts raised are in the context file.
  restart();
  ASSERT_EQ(start(), 0);
  ASSERT_EQ(cont_start_0(), 0);
  ASSERT_EQ(cont_start(), 0);
  EXPECT_EQ(TABLIN[first].count_rc, 42);
  EXPECT_EQ(TABLIN[first].num_rc, 8);
}

// A reserve under the LAN asks at its start whether to lay its archive out,
// even when the files have the right size: what it holds may be telegrams
// the main has sent since. No leads into the exit question (no there too:
// the start stops); yes lays the files out empty.
TEST_F(Restart, AReserveLaysItsArchiveOutOrDoesNotStart) {
  in_line(20, [&] { put(200001, 3, "SENT BY THE MAIN SINCE"); });
  const std::string queue_file = get("QUE.DAT");
  ASSERT_FALSE(queue_file.empty());
  for (bool yes : {false, true}) {
    restart();
    TR_SOOB_QUE = TR_SOOB_MOD = TR_SOOB_TRAN = TR_SOOB_BAD = 0;
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(cont_start_0(), 0);
    ASSERT_EQ(cont_start(), 0);
    isRESERV = 1;
    isUnderLAN = 1;
    P_LINE = NLINES_FON;  // the start-up asks as the console
    START_ZUV = 1;
    if (yes) {
      plat::key_inject(21, 'Y');  // the queue file
      plat::key_inject(21, 'Y');  // the passport file (the texts follow)
      plat::key_inject(49, 'N');  // no copy of the main's archive
      EXPECT_EQ(tarx_start(), 0);
      EXPECT_EQ(TR_SOOB_QUE, 0u) << "an empty store, to follow the main's journal";
      EXPECT_EQ(QUE[1].nom_napr, -1);
    } else {
      plat::key_inject(49, 'N');  // the queue file
      plat::key_inject(49, 'N');  // the exit question: stay
      EXPECT_EQ(tarx_start(), 3) << "the start stops";
      EXPECT_FALSE(plat::key_waiting()) << "both questions were asked";
      EXPECT_EQ(get("QUE.DAT"), queue_file) << "the files are kept as they were";
    }
    START_ZUV = 0;
    isRESERV = 0;
    isUnderLAN = 0;
  }
}

// The order of the lists survives restarts whatever the direction's 16-bit
// counters have done: telegrams appended at the tail count up from 16,000,
// telegrams given back to the head count down from 15,999, and the start-up
// orders each list by the ordinals stored in the queue file and numbers it
// afresh. A counter about to run out of its range (the tail past 65,535 as
// an unsigned 16-bit number, the head below 1) first numbers the direction's
// waiting or kept telegrams afresh in their order, so no ordinal wraps; and
// a telegram alone in its list is numbered afresh at the start-up too, so it
// never keeps an ordinal of the run before.
TEST_F(Restart, TheOrderOfTheQueuesSurvivesRestartsWhateverTheCountersDid) {
  TABLIN[20].state_line = S_PB;
  // Takes n telegrams, then gives each back in turn: the last one given
  // back comes first.
  auto give_back = [](int n) {
    std::vector<t_pascom*> taken;
    for (int k = 0; k < n; ++k) taken.push_back(c_give());
    for (t_pascom* c : taken) {
      ASSERT_NE(c, nullptr);
      c_back(c, 1);
    }
  };
  struct Case {
    const char* what;
    std::function<void()> fill;
  };
  const Case cases[] = {
      {"tail ordinals past 65535",
       [&] {
         TB_NAPR[20]->COUNT_QUE[1] = int16_t(-3);  // 65533
         for (int k = 0; k < 6; ++k) put(200001, 3, "TAIL " + std::to_string(k));
       }},
      {"head ordinals below 1",
       [&] {
         for (int k = 0; k < 4; ++k) put(200001, 3, "HEAD " + std::to_string(k));
         TB_NAPR[20]->COUNT_QUE[0] = 2;
         give_back(4);  // 2, 1, then 0 and below
       }},
      {"kept telegrams past 65535",
       [&] {
         TB_NAPR[20]->COUNT_OBR[1] = int16_t(-2);
         for (int k = 0; k < 5; ++k) put(200001, 3, "SENT " + std::to_string(k));
         for (int k = 0; k < 5; ++k) c_destroy(c_give());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    in_line(20, c.fill);
    const Lists before = lists();
    ASSERT_FALSE(before.empty());
    restart();
    start_again();
    EXPECT_EQ(lists(), before);
    restart();
    start_again();
    EXPECT_EQ(lists(), before) << "and after a second restart";
    TABLIN[20].state_line = S_PB;
    in_line(20, [&] {
      while (t_pascom* g = c_give()) c_delete(g);
      while (c_give_comm(20, 2, 0) > 0) c_delete(c_give_arx(CAT[20].COMM[10]));
    });
  }
  // A telegram alone in its list with an ordinal of a long run, then two
  // more after a restart.
  uint32_t alone = 0;
  in_line(20, [&] {
    TB_NAPR[20]->COUNT_QUE[1] = 20000;
    alone = put(200001, 2, "ALONE");
  });
  restart();
  start_again();
  Slots want = {alone};
  in_line(20, [&] {
    for (int k = 0; k < 2; ++k) want.push_back(put(200001, 2, "AFTER " + std::to_string(k)));
  });
  ASSERT_EQ(list(20, 0, 2), want);
  restart();
  start_again();
  EXPECT_EQ(list(20, 0, 2), want) << "the oldest stays first";
}

}  // namespace
