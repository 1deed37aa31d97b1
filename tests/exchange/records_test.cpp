// The exchange's call records: the record's bytes in the file and in the
// journal, the list of current calls, the direction's counters, the ring of
// day files, a call split by the change of day, a failed write, and the
// reserve's replay of the records.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/conf_fixture.h"
#include "console/syswin.h"
#include "exchange/exchange.h"
#include "exchange/line.h"
#include "exchange/records.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/keyboard.h"
#include "protlog/protlog.h"
#include "stat/stat.h"
#include "standby/replay_fixture.h"
#include "super/fon.h"
#include "support/protocol.h"
#include "exchange/records_fixture.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "tables/types.h"

namespace {

S_KK_STAT sample() {
  S_KK_STAT s{};
  s.net = 2;
  s.tcomm = tc_OUTPUT;
  s.datim = 0x12345678;
  s.stime = 905;
  s.line1 = 3;
  s.line2 = -1;
  s.napr1 = 5;
  s.napr2 = 0;
  std::strcpy(s.maynumber, "2000003");
  std::strcpy(s.nabor, "1234567");
  s.signal = 11;
  std::strcpy(s.t_signal, "Отб. вх."_866);
  std::memcpy(s.auto_out, "ABCDEFGHIJKLMNOPQRSTU", 21);
  s.ptr_F_KK_KKS = 184;
  return s;
}

TEST(CallRecordLayout, GoldenBytesOfTheRecordAndItsJournalForm) {
  std::vector<uint8_t> want(100, 0);
  auto at = [&](size_t off, std::initializer_list<uint8_t> b) { std::copy(b.begin(), b.end(), want.begin() + off); };
  auto text = [&](size_t off, const std::string& t) { std::memcpy(want.data() + off, t.data(), t.size()); };
  at(0, {2, 0});                     // net
  at(2, {2, 0});                     // tcomm: subscriber to a trunk
  at(4, {0x78, 0x56, 0x34, 0x12});   // datim
  at(8, {0x89, 0x03, 0, 0});         // stime 905
  at(12, {3, 0});                    // line1
  at(14, {0xFF, 0xFF});              // line2 -1
  at(16, {5, 0});                    // napr1
  at(18, {0, 0});                    // napr2
  text(20, "2000003");               // maynumber
  text(31, "1234567");               // nabor
  at(52, {11, 0});                   // signal
  text(54, "Отб. вх."_866);          // t_signal
  text(70, "ABCDEFGHIJKLMNOPQRSTU");  // auto_out, 21 bytes unterminated
  at(96, {184, 0, 0, 0});            // the place in the day file (journal only)
  const S_KK_STAT s = sample();
  uint8_t file[KK_STAT_SIZE], journal[KK_STAT_MEM];
  kk_stat_encode(s, file);
  kk_stat_mem_encode(s, journal);
  EXPECT_EQ(std::vector<uint8_t>(file, file + 92), std::vector<uint8_t>(want.begin(), want.begin() + 92));
  EXPECT_EQ(std::vector<uint8_t>(journal, journal + 100), want);
  S_KK_STAT back{};
  kk_stat_mem_decode(journal, back);
  uint8_t again[KK_STAT_MEM];
  kk_stat_mem_encode(back, again);
  EXPECT_EQ(std::memcmp(again, journal, 100), 0);
  EXPECT_EQ(back.ptr_F_KK_KKS, 184);
}

TEST_F(CallRecords, TheKindOfCallAndTheListOfCurrentCalls) {
  struct Case {
    int from, to;
    int16_t tcomm;
  } cases[] = {{3, 7, tc_OUTPUT}, {7, 3, tc_INPUT}, {3, 4, tc_LOCAL}, {7, 7, tc_TRANSIT}, {3, -1, tc_LOCAL}};
  std::vector<S_KK_STAT*> open;
  for (const Case& c : cases) {
    S_KK_STAT* s = call(c.from, c.to, "1200004");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->tcomm, c.tcomm) << c.from << " -> " << c.to;
    EXPECT_EQ(s->ptr_F_KK_KKS, -1);
    EXPECT_EQ(s->napr1, table[size_t(c.from)].ndr);
    EXPECT_EQ(s->napr2, c.to == -1 ? 0 : table[size_t(c.to)].ndr);
    EXPECT_EQ(AT_CKK->stat, s) << "newest first";
    open.push_back(s);
  }
  EXPECT_EQ(N_PEREG, 5);
  end(open[2]);  // one from the middle
  EXPECT_EQ(N_PEREG, 4);
  int n = 0;
  for (S_ATT_CKK* a = AT_CKK; a; a = a->next, ++n) EXPECT_NE(a->stat, open[2]);
  EXPECT_EQ(n, 4);
  // The characters of a call: the last four with a telegraph code.
  for (char ch : std::string("ABCDEF")) att_read_b(7, uint8_t(ch));
  att_read_b(7, 0x01);
  att_write_b(3, 'X');
  // The newest call from line 7 took what 7 sent; the newest call to line
  // 3 what was sent to 3.
  EXPECT_STREQ(open[3]->att->rc, "CDEF");
  EXPECT_EQ(open[3]->att->kr, 6);
  EXPECT_STREQ(open[1]->att->tr, "X");
  EXPECT_EQ(open[1]->att->kw, 1);
  EXPECT_STREQ(open[0]->att->rc, "");
  for (S_KK_STAT* s : {open[0], open[1], open[3], open[4]}) end(s);
  EXPECT_EQ(N_PEREG, 0);
  EXPECT_EQ(AT_CKK, nullptr);
}

TEST_F(CallRecords, TheDirectionCountsCallsAndFaults) {
  S_KK_STAT s{};
  s.napr2 = 6;
  s.signal = 1;  // DER
  fix_DER_napr(&s);
  s.signal = 6;  // NC
  fix_DER_napr(&s);
  s.signal = 3;
  fix_DER_napr(&s);
  EXPECT_EQ(trunk.Calls, 3);
  EXPECT_EQ(trunk.Errs, 2);
  trunk.Calls = 65535;
  fix_DER_napr(&s);
  EXPECT_EQ(trunk.Calls, 0);
  EXPECT_EQ(trunk.Errs, 0) << "the faults go with the wrapped count";
  // No direction and no AT index of the dialled number: nothing counted.
  S_KK_STAT none{};
  std::strcpy(none.nabor, "1xyz");
  fix_DER_napr(&none);
  EXPECT_EQ(subscribers.Calls, 0);
}

TEST_F(CallRecords, StartUpKeepsTheLatestDaysAcrossAYearChange) {
  KKS_RAZM = 3;
  for (const char* d : {"30122025", "31122025", "01012026"}) put("STAT/" + std::string(d) + ".KKS", "");
  ASSERT_EQ(ts_kks_st(), 2) << "today's file laid out";
  EXPECT_GE(F_KK_STS, 0);
  EXPECT_EQ(ring(), (std::vector<std::string>{"31122025.kks", "01012026.kks", "21122026.kks"}));
  EXPECT_FALSE(exists("30122025"));
  EXPECT_TRUE(exists("31122025"));
  ZUV_close(F_KK_STS);
  F_KK_STS = -1;
  ASSERT_EQ(ts_kks_st(), 0) << "today's file is there";
}

TEST_F(CallRecords, ACallThroughMidnightLeavesARecordInEachDay) {
  KKS_RAZM = 2;
  put("STAT/20122026.KKS", "");
  ASSERT_EQ(ts_kks_st(), 2);
  plat::key_inject(30, 'n');
  ASSERT_EQ(ts_stat_st(), 0);
  S_KK_STAT* s = call(3, 7, "1200004");
  ASSERT_NE(s, nullptr);
  const int32_t start = s->datim;
  // Ten seconds after midnight the statistics change the day.
  plat::sim_advance_ms(70 * 1000);
  time_read_dos();
  const int32_t midnight = int32_t(zuv_now());
  stat_signal();
  const std::vector<S_KK_STAT> old_day = records("21122026");
  ASSERT_EQ(old_day.size(), 1u);
  EXPECT_STREQ(old_day[0].t_signal, "Нов. сут"_866);
  EXPECT_EQ(old_day[0].datim, start);
  EXPECT_EQ(old_day[0].stime, 70);
  EXPECT_EQ(trunk.Calls, 1) << "the old day's part counts";
  std::vector<S_KK_STAT> new_day = records("22122026");
  ASSERT_EQ(new_day.size(), 1u);
  EXPECT_EQ(new_day[0].datim, midnight);
  EXPECT_EQ(new_day[0].stime, 0);
  EXPECT_STREQ(new_day[0].t_signal, "Нов. сут"_866);
  EXPECT_EQ(s->ptr_F_KK_KKS, 0);
  // The ring of two: the oldest day made room.
  EXPECT_EQ(ring(), (std::vector<std::string>{"21122026.kks", "22122026.kks"}));
  EXPECT_FALSE(exists("20122026"));
  // The conversation's rewrites keep the one record of the new day.
  for (int32_t t : {300, 600, 900}) {
    s->stime = t;
    kks_write(s);
  }
  new_day = records("22122026");
  ASSERT_EQ(new_day.size(), 1u);
  EXPECT_EQ(new_day[0].stime, 900);
  EXPECT_EQ(trunk.Calls, 1) << "the new day's part is not counted at the split";
  end(s);
}

// The end of a call: the signal text the far end sent decides over the
// stored one; without one the two clears are named and any other signal
// keeps the failure text its caller got. The record takes the answer-back
// received and the time from the line's own start of the call, is written
// and counted, and leaves the list.
TEST_F(CallRecords, TheEndOfACallNamesItsSignalAndWritesTheRecord) {
  struct Case {
    const char* sign_end;
    int16_t kol_sign, stored, signal;
    std::string text;
  } const cases[] = {
      {"", 0, s_BRK_INP, s_BRK_INP, "Отб. вх."_866},
      {"", 0, s_BRK_OUT, s_BRK_OUT, "Отб. исх"_866},
      {"", 0, 6, 6, "\r\n\xF9NC\xF9\r\n"},
      {"OCC NP", 3, s_BRK_INP, 9, "OCC"},  // only the collected characters count
  };
  ASSERT_EQ(ts_kks_st(), 2);
  auto* loc = static_cast<t_locln_ab*>(give_mem(sizeof(t_locln_ab), 0));
  ASSERT_NE(loc, nullptr);
  table[3].loc_ln = loc;
  size_t n = 0;
  for (const Case& c : cases) {
    S_KK_STAT* s = call(3, 7, "1200004");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(N_PEREG, 1);
    std::snprintf(loc->sign_end, sizeof loc->sign_end, "%s", c.sign_end);
    loc->kol_sign = c.kol_sign;
    std::snprintf(loc->LOC_NUMBER, sizeof loc->LOC_NUMBER, "%s", "200004 ABCD");
    plat::sim_advance_ms(5 * 1000);
    time_read_dos();
    s->signal = c.stored;
    end_stat_abat(s, 1);
    EXPECT_EQ(N_PEREG, 0) << c.text;
    const std::vector<S_KK_STAT> f = records("21122026");
    ASSERT_EQ(f.size(), ++n);
    EXPECT_EQ(f.back().signal, c.signal) << c.text;
    EXPECT_EQ(std::string(f.back().t_signal), c.text);
    EXPECT_EQ(f.back().stime, 5) << c.text;
    EXPECT_EQ(std::string(f.back().auto_out, 11), "200004 ABCD");
  }
  EXPECT_EQ(trunk.Calls, 4);
  EXPECT_EQ(trunk.Errs, 1) << "NC is a fault of the direction";
  // A scheme call to three members: the closing record names the last
  // member, one more record for each of the others.
  S_KK_STAT* s = call(3, 7, "1200004");
  ASSERT_NE(s, nullptr);
  loc->SRV = ts_SXEM;
  loc->k_nmb_sxm = 3;
  const int16_t lines[3] = {4, 3, 7};
  const int32_t numbers[3] = {120001, 120002, 200004};
  for (int j = 0; j < 3; ++j) loc->line_sxm[j] = lines[j], loc->mbm_sxm[j] = numbers[j];
  s->signal = s_BRK_INP;
  end_stat_abat(s, 3);
  const std::vector<S_KK_STAT> f = records("21122026");
  ASSERT_EQ(f.size(), n + 3);
  EXPECT_EQ(f[n].line2, 7);
  EXPECT_STREQ(f[n].nabor, "1200004");
  EXPECT_EQ(f[n + 1].line2, 4);
  EXPECT_EQ(f[n + 1].napr2, 5);
  EXPECT_STREQ(f[n + 1].nabor, "1120001");
  EXPECT_EQ(std::string(f[n + 1].auto_out), "1120001");
  EXPECT_EQ(f[n + 2].line2, 3);
  EXPECT_STREQ(f[n + 2].nabor, "1120002");
  EXPECT_EQ(N_PEREG, 0);
  table[3].loc_ln = nullptr;
  free_mem(loc, 0);
}

TEST_F(CallRecords, ACallCountsOnceAfterTenSecondsAndIsRewrittenEveryFiveMinutes) {
  ASSERT_EQ(ts_kks_st(), 2);
  S_KK_STAT* s = call(3, 4, "1200004");
  ASSERT_NE(s, nullptr);
  for (int tick = 1; tick <= 90; ++tick) {
    kks_talk_tick(s, 3, 4);
    EXPECT_EQ(table[3].num_rc, 1) << tick;
    EXPECT_EQ(table[4].num_tr, 1) << tick;
    const std::vector<S_KK_STAT> f = records("21122026");
    if (tick < 30) {
      EXPECT_TRUE(f.empty()) << "not written before 300 s, tick " << tick;
      continue;
    }
    ASSERT_EQ(f.size(), 1u) << "rewritten at its place, tick " << tick;
    EXPECT_EQ(f[0].stime, tick / 30 * 300) << tick;
  }
  EXPECT_EQ(table[3].num_tr + table[4].num_rc, 0);
  end(s);
}

TEST_F(CallRecords, AFailedWriteReachesTheProtocol) {
  ASSERT_EQ(ts_kks_st(), 2);
  open_protocol();
  int32_t from = PROT_END[1];
  ZUV_close(F_KK_STS);
  F_KK_STS = int16_t(ZUV_open("C:\\STAT\\21122026.kks", F_RDONLY));  // a handle that cannot write
  ASSERT_GE(F_KK_STS, 0);
  S_KK_STAT* s = call(3, 4, "1200004");
  kks_rsv_write(s);
  std::string all;
  for (const std::string& l : zuvtest::protocol_lines(1, &from)) all += l + "\n";
  EXPECT_NE(all.find("СКК: не записан вызов линии 003"), std::string::npos) << all;
  EXPECT_EQ(subscribers.Calls, 1) << "the direction still counts it";
  end(s);
}

// The main closes two calls and rewrites one; the reserve, started before
// them, replays the records into a day file equal to the main's.
TEST_F(ReplayTest, TheReserveReplaysTheCallRecords) {
  KKS_RAZM = 7;
  ASSERT_EQ(ts_kks_st(), 2);
  const auto rec = [](int line, int32_t stime) {
    S_KK_STAT* s = new S_KK_STAT{};
    s->ptr_F_KK_KKS = -1;
    s->line1 = int16_t(line);
    s->line2 = -1;
    s->stime = stime;
    s->datim = int32_t(zuv_now());
    std::strcpy(s->nabor, "1200004");
    std::strcpy(s->t_signal, "OCC");
    return s;
  };
  S_KK_STAT* a = rec(20, 12);
  S_KK_STAT* b = rec(21, 40);
  main_line(20, [&] {
    kks_rsv_write(a);
    kks_rsv_write(b);
    a->stime = 300;
    kks_rsv_write(a);  // written again at its place
  });
  EXPECT_EQ(b->ptr_F_KK_KKS, 92);
  delete a;
  delete b;
  char day[20];
  kks_day_name(KKS_FILE[0], day, sizeof day);
  std::string name = std::string("STAT/") + day;
  for (size_t k = name.size() - 3; k < name.size(); ++k) name[k] = char(std::toupper(name[k]));
  become_reserve();
  F_KK_STS = -1;  // closed with the main's files
  ASSERT_EQ(ts_kks_st(), 2) << "the reserve's own day file, empty";
  replay();
  EXPECT_EQ(RSV_REFUSED, 0u);
  ZUV_close(F_KK_STS);
  F_KK_STS = -1;
  const std::string m = file_of(main_root, name), r = file_of(root, name);
  ASSERT_EQ(m.size(), 184u);
  EXPECT_TRUE(m == r) << "the day's call records differ";
}

// The main's change of day reaches the reserve as its journaled new day:
// the reserve, started on the old day, changes its day file there, so each
// record lands in the day file the main wrote it to.
TEST_F(ReplayTest, TheReserveChangesItsCallRecordFileAtTheMainsNewDay) {
  KKS_RAZM = 7;
  ASSERT_EQ(ts_kks_st(), 2);
  S_KK_STAT a{}, b{};
  a.ptr_F_KK_KKS = b.ptr_F_KK_KKS = -1;
  a.line1 = 20;
  b.line1 = 21;
  a.line2 = b.line2 = -1;
  main_line(20, [&] {
    a.datim = int32_t(zuv_now());
    kks_rsv_write(&a);
    plat::sim_advance_ms(14 * 3600 * 1000);  // past midnight
    time_read_dos();
    TALKHOOK.end();
    ASSERT_EQ(TALKHOOK.gener("22122026"), 1);
    TALKHOOK.begin();
    SaveTmrForRsv(22);
    b.datim = int32_t(zuv_now());
    kks_rsv_write(&b);
  });
  become_reserve();
  F_KK_STS = -1;  // closed with the main's files
  plat::use_sim_clock(plat::WallTime{2026, 12, 21, 10, 0, 0, 0});  // the reserve starts on the old day
  time_read_dos();
  ASSERT_EQ(ts_kks_st(), 2);
  replay();
  EXPECT_EQ(RSV_REFUSED, 0u);
  ZUV_close(F_KK_STS);
  F_KK_STS = -1;
  for (const char* day : {"STAT/21122026.KKS", "STAT/22122026.KKS"}) {
    const std::string m = file_of(main_root, day), r = file_of(root, day);
    EXPECT_EQ(m.size(), 92u) << day;
    EXPECT_TRUE(m == r) << day << " differs";
  }
}

}  // namespace
