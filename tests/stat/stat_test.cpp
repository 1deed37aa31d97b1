// The daily statistics file: its layout and records, the ring of kept days
// at start-up, the start-up check of today's file, and the change of day on
// the simulated clock, including a clock set back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "console/syswin.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/keyboard.h"
#include "platform/le.h"
#include "protlog/protlog.h"
#include "stat/stat.h"
#include "stat/stat_fixture.h"
#include "super/fon.h"
#include "support/protocol.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/names.h"
#include "tables/params.h"
#include "tables/types.h"

namespace {

class DayFiles : public StatDir {
 protected:
  void SetUp() override {
    StatDir::SetUp();
    lines(40, 20);
  }
  // The protocol: its three files and its direction with a line; it takes
  // lines once the start-up is over.
  void open_protocol() {
    ASSERT_TRUE(zuvtest::open_protocol(prot_dir_, 18));
    starting_ = START_ZUV;
    START_ZUV = 0;
  }
  void close_protocol() {
    STB_PROT = nullptr;
    START_ZUV = starting_;
  }
  // n lines (operator positions, each with its records) and slots
  // directions slots, direction 5 holding lines 3 and 4.
  void lines(int n, int slots) {
    table.assign(size_t(n), DESLN{});
    bd.assign(size_t(n), t_stat_bd{});
    st.assign(size_t(n), t_stat_st{});
    for (int k = 0; k < n; ++k) {
      table[size_t(k)].ndr = -1;
      table[size_t(k)].next_ln_pr = -1;
      table[size_t(k)].type_line = tln_RKG;
      table[size_t(k)].stat_ln = &bd[size_t(k)];
      table[size_t(k)].sit = &st[size_t(k)];
    }
    TABLIN = table.data();
    QLINES = uint16_t(n - 2);
    QLINES_TOTAL = uint16_t(n);
    MAX_QNAPR = int16_t(slots);
    napr.assign(size_t(slots), nullptr);
    five = STB_ROUTE{};
    five.num = 5;
    std::strcpy(five.adr, "ПЯТЫЙ"_866);
    five.line1 = 3;
    five.kline = 2;
    napr[5] = &five;
    TB_NAPR = napr.data();
    table[3].ndr = 5;
    table[3].snp = &five;
    table[3].next_ln_pr = 4;
    table[4].ndr = 5;
    table[4].snp = &five;
  }
  std::string file(const char* day) { return get("STAT/" + std::string(day) + ".STS"); }
  void put_day(const char* day, size_t size) { put("STAT/" + std::string(day) + ".STS", std::string(size, '\0')); }
  bool exists(const char* day) { return std::filesystem::exists(root + "/STAT/" + day + ".STS"); }

  std::vector<DESLN> table;
  std::vector<t_stat_bd> bd;
  std::vector<t_stat_st> st;
  std::vector<STB_ROUTE*> napr;
  STB_ROUTE prot_dir_{};
  int16_t starting_ = 0;
  STB_ROUTE five{};
};

uint16_t at16(const std::string& f, size_t off) { return uint16_t(uint8_t(f[off]) | uint8_t(f[off + 1]) << 8); }
uint32_t at32(const std::string& f, size_t off) { return at16(f, off) | uint32_t(at16(f, off + 2)) << 16; }

TEST_F(DayFiles, LayoutOfTheFileAndItsRecords) {
  plat::key_inject(30, 'n');  // "not a new day"
  ASSERT_EQ(ts_stat_st(), 0);
  EXPECT_EQ(stat_file_size(), 9216);  // 292 + 206 x 40 + 36 x 19
  EXPECT_EQ(file("26122026").size(), 9216u);
  EXPECT_STREQ(STAT_DAY_FILE, "26122026");
  table[3].count_rc = 7;
  st[3].num_sit = 42;
  st[3].summa2 = 123456;
  ASSERT_EQ(control_stat_line(3), 1);
  STAT_ZUV.ST_STOP = 3;
  STAT_ZUV.ST_REGION[2] = 9;
  ASSERT_EQ(control_stat_zuv(), 1);
  five.que = 11;
  ASSERT_EQ(control_stat_np(5), 1);
  const std::string f = file("26122026");
  EXPECT_EQ(at16(f, 244), 3);
  EXPECT_EQ(at16(f, 258 + 4), 9);
  EXPECT_EQ(at16(f, 946 + 62), 7);          // line 3's counters at 946: count_rc
  EXPECT_EQ(at16(f, 946 + 128), 42);        // its shift record after them
  EXPECT_EQ(at32(f, 946 + 128 + 6), 123456u);
  EXPECT_EQ(at16(f, 8676), 5);              // direction 5's record at 8,676
  EXPECT_EQ(at16(f, 8676 + 32), 11);
  EXPECT_EQ(f.substr(8676 + 10, 5), cp866::from_utf8("ПЯТЫЙ"));
  EXPECT_EQ(at16(f, 292 + 206 * 3), 3);     // line 3's header: number, type, direction
  EXPECT_EQ(f.substr(292 + 206 * 3 + 2, 3), std::string(yk_typ(tln_RKG)).substr(0, 3));
  EXPECT_EQ(at16(f, 292 + 206 * 3 + 6), 5);
  EXPECT_EQ(int16_t(at16(f, 292 + 206 * 3 + 34)), 4);
  EXPECT_EQ(control_stat_line(99), 0);
  table[6].stat_ln = nullptr;               // a line without records is skipped
  EXPECT_EQ(control_stat_line(6), 0);

  // Every record round trips through its encoder.
  t_stat_bd b{};
  b.num_rc = 1, b.sum_econ = -5, b.tran[4] = 8, b.time_p_CB = 123456789, b.REZ[9] = 'z';
  uint8_t raw[STAT_BD_SIZE];
  stat_bd_encode(b, raw);
  t_stat_bd back{};
  stat_bd_decode(raw, back);
  EXPECT_EQ(std::memcmp(&b, &back, sizeof b), 0);
  EXPECT_EQ(le::get32(raw + 114), 123456789u);
  // The counters come back at the next start.
  STAT_ZUV = t_stat_zuv{};
  st[3] = t_stat_st{};
  ASSERT_EQ(ts_stat_st(), 0);
  EXPECT_EQ(STAT_ZUV.ST_STOP, 3);
  EXPECT_EQ(st[3].summa2, 123456);

  // A line joining direction 5 rewrites the direction and its lines'
  // headers; only the joining line's counters start from zero.
  const std::string line4 = file("26122026").substr(292 + 206 * 4, 206);
  std::strcpy(five.adr, "НОВЫЙ"_866);
  ASSERT_EQ(control_stat_np_ln(5, 3), 1);
  const std::string g = file("26122026");
  EXPECT_EQ(g.substr(8676 + 10, 5), cp866::from_utf8("НОВЫЙ"));
  EXPECT_EQ(g.substr(292 + 206 * 3 + 8, 5), cp866::from_utf8("НОВЫЙ"));
  EXPECT_EQ(at16(g, 946 + 62), 0);
  EXPECT_EQ(g.substr(292 + 206 * 4 + 8, 5), cp866::from_utf8("НОВЫЙ"));
  EXPECT_EQ(g.substr(292 + 206 * 4 + 36, 170), line4.substr(36));  // counters untouched
  EXPECT_EQ(control_stat_np(6), 0);  // an empty slot
  t_stat_np np{};
  int fd = ZUV_open("C:\\STAT\\26122026.STS", F_RDONLY);
  ASSERT_EQ(read_stday_nap(5, fd, &np), 1);
  EXPECT_EQ(np.que, 11);
  ZUV_close(fd);
}

TEST_F(DayFiles, StartUpLaysOutAMissingOrWrongFileAndAsksAboutTheDay) {
  // The counters the context file gave the lines.
  auto counted = [&] {
    table[3].count_rc = 12, table[3].count_tr = 9, table[3].num_rc = 4, table[3].num_list = 2;
    table[7].type_line = tln_ODP;  // an office line numbers with its office
    table[7].count_rc = 5;
  };
  counted();
  plat::key_inject(30, 'y');
  EXPECT_EQ(ts_stat_st(), 2);  // not found; the operator says a day has passed
  // The lines' counters start again, as the question warned.
  EXPECT_EQ(table[3].count_rc, 0);
  EXPECT_EQ(table[3].count_tr, 0);
  EXPECT_EQ(table[3].num_rc, 0);
  EXPECT_EQ(table[3].num_list, 0);
  EXPECT_EQ(table[7].count_rc, 5);
  EXPECT_EQ(at16(file("26122026"), 946 + 62), 0);
  st[2].summa1 = 1;
  control_stat_line(2);
  counted();
  plat::key_inject(30, 'x');
  put_day("26122026", 1000);   // the line or direction count changed
  EXPECT_EQ(ts_stat_st(), 0);
  EXPECT_EQ(file("26122026").size(), 9216u);
  EXPECT_EQ(st[2].summa1, 0);  // the new file's zeros
  EXPECT_EQ(table[3].count_rc, 12) << "any other key keeps the counters";
  EXPECT_EQ(table[3].num_list, 2);
  EXPECT_EQ(at16(file("26122026"), 946 + 62), 12);
}

TEST_F(DayFiles, RingKeepsTheNewestDaysAndNeverTheOpenOneOut) {
  const char* days[] = {"10122026", "11122026", "12122026", "13122026", "14122026", "15122026",
                        "16122026", "17122026", "18122026", "19122026", "20122026"};
  for (const char* d : days) put_day(d, 10);
  plat::key_inject(30, 'n');
  ASSERT_EQ(ts_stat_st(), 0);  // today's file is new: eleven old ones and today's
  EXPECT_FALSE(exists("10122026"));
  EXPECT_FALSE(exists("11122026"));  // ten days kept, today's among them
  EXPECT_TRUE(exists("12122026"));
  EXPECT_TRUE(exists("26122026"));
  EXPECT_EQ(STAT_FILE[9].day, 26);
  EXPECT_EQ(STAT_FILE[0].day, 12);

  // The clock set back before every kept day: today's file stays.
  plat::use_sim_clock(plat::WallTime{2026, 12, 1, 9, 0, 0, 0});
  time_read_dos();
  plat::key_inject(30, 'n');
  ASSERT_EQ(ts_stat_st(), 0);
  EXPECT_TRUE(exists("01122026"));
  EXPECT_EQ(file("01122026").size(), 9216u);
  EXPECT_STREQ(STAT_DAY_FILE, "01122026");
  EXPECT_FALSE(exists("12122026"));  // the oldest other day made room
  EXPECT_EQ(STAT_FILE[0].day, 1);
}

TEST_F(DayFiles, MidnightClosesTheDayAndStartsTheNext) {
  plat::key_inject(30, 'n');
  ASSERT_EQ(ts_stat_st(), 0);
  const uint32_t at_2350 = zuv_now();
  table[3].state_line = S_BD;  // blocked since 23:50
  bd[3].time_p_BD = int32_t(at_2350);
  table[3].count_rc = 12;
  table[3].num_rc = 12;
  table[7].type_line = tln_ODP;  // an office line keeps its counters
  table[7].count_rc = 5;
  st[3].num_sit = 8;
  STAT_ZUV.ST_IND = 4;
  control_stat_zuv();
  plat::sim_advance_ms(600 * 1000);
  time_read_dos();
  const uint32_t midnight = zuv_now();
  stat_signal();
  const std::string closed = file("26122026");
  EXPECT_EQ(at16(closed, 946 + 88), 1);    // one more BD period ...
  EXPECT_EQ(at32(closed, 946 + 90), 600u);  // ... of 600 seconds in the closing day
  EXPECT_EQ(at32(closed, 84 + 4), 4u);     // the day's counters stay in its file
  EXPECT_STREQ(STAT_DAY_FILE, "27122026");
  const std::string next = file("27122026");
  ASSERT_EQ(next.size(), 9216u);
  EXPECT_EQ(bd[3].time_p_BD, int32_t(midnight));
  EXPECT_EQ(bd[3].num_s_BD, 0);
  EXPECT_EQ(at32(next, 946 + 94), midnight);
  EXPECT_EQ(table[3].count_rc, 0);  // an operator line's counts restart
  EXPECT_EQ(table[3].num_rc, 0);
  EXPECT_EQ(table[7].count_rc, 5);  // an office line's are its own business
  EXPECT_EQ(st[3].num_sit, 8);      // the shift goes on
  EXPECT_EQ(STAT_ZUV.ST_IND, 0);
  EXPECT_EQ(at32(next, 84 + 4), 0u);
}

TEST_F(DayFiles, ANextDayFileNotCreatedRaisesTheAlarmAndIsTriedEveryMinute) {
  plat::key_inject(30, 'n');
  ASSERT_EQ(ts_stat_st(), 0);
  open_protocol();
  int32_t from = PROT_END[1];
  // Something in the way of the next day's file.
  std::filesystem::create_directories(root + "/STAT/27122026.STS");
  plat::sim_advance_ms(600 * 1000);
  time_read_dos();
  stat_signal();
  EXPECT_LT(F_KK_STAT, 0);
  std::vector<std::string> seen = zuvtest::protocol_lines(1, &from);
  std::string all;
  for (const std::string& l : seen) all += l + "\n";
  EXPECT_NE(all.find("не создан файл 27122026.STS"), std::string::npos) << all;
  EXPECT_NE(all.find("Is a directory"), std::string::npos) << "the system's reason: " << all;
  // The new day counts in memory meanwhile; a failed retry says nothing more.
  STAT_ZUV.ST_IND = 2;
  control_stat_zuv();
  table[3].count_rc = 6;
  control_stat_line(3);
  plat::sim_advance_ms(60 * 1000);
  time_read_dos();
  stat_minute();
  EXPECT_TRUE(zuvtest::protocol_lines(1, &from).empty());
  std::filesystem::remove(root + "/STAT/27122026.STS");
  plat::sim_advance_ms(60 * 1000);
  time_read_dos();
  stat_minute();
  ASSERT_GE(F_KK_STAT, 0);
  const std::string next = file("27122026");
  ASSERT_EQ(next.size(), 9216u);
  EXPECT_EQ(at32(next, 84 + 4), 2u) << "what memory counted is in the file";
  EXPECT_EQ(at16(next, 946 + 62), 6);
  EXPECT_STREQ(STAT_DAY_FILE, "27122026");
  seen = zuvtest::protocol_lines(1, &from);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].find("файл 27122026.STS создан"), std::string::npos) << seen[0];
  stat_minute();  // nothing more to do
  EXPECT_TRUE(zuvtest::protocol_lines(1, &from).empty());
  close_protocol();
}

TEST_F(DayFiles, ReserveWritesNothingAndFailedWritesAreReported) {
  plat::key_inject(30, 'n');
  ASSERT_EQ(ts_stat_st(), 0);
  const std::string before = file("26122026");
  isRESERV = 1;
  st[3].summa1 = 77;
  EXPECT_EQ(control_stat_line(3), 1);
  EXPECT_EQ(control_stat_zuv(), 1);
  EXPECT_EQ(control_stat_np(5), 1);
  EXPECT_EQ(file("26122026"), before);
  isRESERV = 0;
  open_protocol();
  int32_t from = PROT_END[1];
  ZUV_close(F_KK_STAT);
  const int16_t open = F_KK_STAT;
  F_KK_STAT = int16_t(ZUV_open("C:\\STAT\\26122026.STS", F_RDONLY));  // writes fail
  EXPECT_EQ(control_stat_line(3), 0);
  EXPECT_EQ(control_stat_zuv(), 0);
  const std::vector<std::string> seen = zuvtest::protocol_lines(1, &from);
  close_protocol();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0].find("линия 3"), std::string::npos);
  (void)open;
}

}  // namespace
