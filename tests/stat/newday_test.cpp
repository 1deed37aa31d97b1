// The change of day in a centre with its real store: the new-day messages
// are stored (storing yields to the other processes), and a line process
// that counts while they are stored counts into one of the two days,
// never into neither.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/keyboard.h"
#include "stat/stat.h"
#include "store/store_fixture.h"
#include "support/slots.h"
#include "tables/desln.h"
#include "tables/names.h"

namespace {

class NewDay : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    plat::use_sim_clock(plat::WallTime{2026, 12, 21, 23, 59, 0, 0});
    time_read_dos();
    std::filesystem::create_directories(root + "/STAT");
    NAME_KK_STAT = stat_dir;
    STAT_RAZM = 10;
    plat::key_inject(30, 'n');  // not a new day
    ASSERT_EQ(ts_stat_st(), 0);
  }
  void TearDown() override {
    NAME_KK_STAT = nullptr;
    plat::use_real_clock();
    StoreTest::TearDown();
  }
  // A record of a day's file: line `line`'s day counters.
  t_stat_bd day_record(const char* day, int line) {
    t_stat_bd b{};
    const int fd = ZUV_open((std::string("C:\\STAT\\") + day + ".STS").c_str(), F_RDONLY);
    EXPECT_GE(fd, 0) << day;
    EXPECT_EQ(read_stday_rec(line, fd, nullptr, &b, nullptr), 1);
    ZUV_close(fd);
    return b;
  }
  char stat_dir[16] = "C:\\STAT\\";
};

TEST_F(NewDay, ACountMadeWhileTheNewDayMessagesAreStoredIsInTheNewDay) {
  constexpr int COUNTING = 20;  // a trunk line of centre 200
  plat::sim_advance_ms(60 * 1000);
  time_read_dos();
  bool counted = false;
  zuvtest::run_in_slots(QLINES_TOTAL, {
      {38, [] { stat_signal(); }},
      {COUNTING, [&] {
         // The first turn after the day's file changed: the clock process
         // is storing its new-day messages.
         while (std::strcmp(STAT_DAY_FILE, "22122026") != 0) zuvtest::pass_turn();
         DESLN& d = TABLIN[COUNTING];
         ++d.stat_ln->num_repeat;
         control_stat_line(COUNTING);
         counted = true;
       }},
  });
  ASSERT_TRUE(counted);
  EXPECT_EQ(TABLIN[COUNTING].stat_ln->num_repeat, 1) << "kept in the new day's memory";
  EXPECT_EQ(day_record("22122026", COUNTING).num_repeat, 1) << "and in its file";
  EXPECT_EQ(day_record("21122026", COUNTING).num_repeat, 0);
  // The messages were stored for the operator and service positions.
  EXPECT_FALSE(list(15, 0, 2).empty());
}

}  // namespace
