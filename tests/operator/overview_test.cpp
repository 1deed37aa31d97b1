// The directions overview on a centre's store: the queue summary's grades
// and minutes, the cells the page draws (characters and attributes on the
// headless screen), the alarm mode's count, and the moves of the start.
#include <gtest/gtest.h>

#include "console/syswin.h"
#include "console/window.h"
#include "config/linestate.h"
#include "operator/overview.h"
#include "store/queues.h"
#include "store/store_fixture.h"

namespace {

class Overview : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    const int32_t wait[5] = {360, 360, 1800, 3600, 86400}, delay[5] = {120, 240, 1200, 2700, 28800};
    for (int p = 0; p < 5; ++p) {
      TIME_WAIT[p] = wait[p];
      TIME_DELAY[p] = delay[p];
    }
    WN_start(1);
    wn_create_all();
    NUMBER_WINDOW = 1;
  }
  // A telegram of priority prt waiting `waited` seconds in direction napr.
  void wait_in(uint32_t slot, int napr, int prt, int32_t waited) {
    ASSERT_EQ(que_ins(slot, napr, 0, prt), 1);
    QUE[slot].time_que = waited;
  }
  // The character and attribute of the page's cell at (x, y).
  static uint16_t at(int x, int y) { return WN_reads(wn[2], x, y); }
  static char ch(int x, int y) { return char(at(x, y) & 0xFF); }
  static int attr(int x, int y) { return at(x, y) >> 8; }
};

TEST_F(Overview, TheSummaryGradesTheOldestAndCountsTheDelayed) {
  t_inf_que_napr inf;
  EXPECT_FALSE(get_color(20, &inf));
  struct Case {
    int32_t waited;
    uint8_t color;
    int32_t delay;
  };
  // A priority-0 telegram: grades of 91 seconds (360 / 4 + 1); past the
  // delay limit of 120 it counts its wait.
  for (const Case& c : {Case{0, 0xB7, 0}, Case{100, 0xA7, 0}, Case{300, 0xE7, 300}, Case{400, 0xC7, 400}}) {
    SCOPED_TRACE(c.waited);
    wait_in(5, 20, 0, c.waited);
    ASSERT_TRUE(get_color(20, &inf));
    EXPECT_EQ(inf.color[0], c.color);
    EXPECT_EQ(inf.tm_delay[0], c.delay);
    EXPECT_EQ(inf.color[1], 23) << "a priority without telegrams";
    EXPECT_EQ(inf.nque, 1);
    ASSERT_EQ(que_del(5), 1);
  }
  // The oldest of several sets the grade; the longest delayed the minutes.
  wait_in(5, 20, 2, 2000);
  wait_in(6, 20, 2, 100);
  ASSERT_TRUE(get_color(20, &inf));
  EXPECT_EQ(inf.color[2], 0xC7);  // grades of 1800 / 4 + 1 = 451 seconds: 2000 is grade 4
  EXPECT_EQ(inf.tm_delay[2], 2000);
  EXPECT_EQ(inf.nque, 2);
}

TEST_F(Overview, TheQueueModeDrawsACellPerWaitingDirection) {
  EXPECT_EQ(gl_n_page(0, 1), MAX_QNAPR);
  EXPECT_EQ(ch(1, 2), ' ') << "nothing waits: only the heads";
  wait_in(5, 20, 0, 300);  // past the delay limit: 1 minute to the waiting limit
  wait_in(6, 22, 0, 500);  // past the waiting limit: 6 minutes past the delay
  gl_n_page(0, 1);
  // Direction 20 in the first cell, 22 in the second.
  EXPECT_EQ(std::string({ch(1, 2), ch(2, 2), ch(3, 2), ch(4, 2)}), "020-");
  EXPECT_EQ(ch(5, 2), 22);
  EXPECT_EQ(attr(5, 2), 0xE7);
  EXPECT_EQ(attr(6, 2), 23);
  EXPECT_EQ(std::string({ch(1, 3), ch(2, 3), ch(3, 3), ch(4, 3)}), "0001");
  EXPECT_EQ(ch(5, 3), '1');
  EXPECT_EQ(attr(5, 3), 158);
  EXPECT_EQ(std::string({ch(12, 2), ch(13, 2), ch(14, 2)}), "022");
  EXPECT_EQ(ch(16, 3), '6');
  EXPECT_EQ(attr(16, 3), 28);
  // A blocked direction is coloured 18 and shows no minutes.
  TB_NAPR[22]->status = S_BT;
  gl_n_page(0, 1);
  EXPECT_EQ(attr(12, 2), 18);
  EXPECT_EQ(ch(16, 3), ' ');
  // Another window shown: nothing is drawn.
  NUMBER_WINDOW = 2;
  EXPECT_EQ(gl_n_page(0, 7), 7);
}

// The count of directions in alarm covers every direction, not only the
// page drawn.
TEST_F(Overview, TheAlarmModeCountsEveryDirectionInAlarm) {
  gl_n_page(1, 1);
  EXPECT_EQ(N_STB_BVS, 0);
  EXPECT_EQ(ch(1, 2), ' ');
  for (int n : {41, 128}) {
    TB_NAPR[n]->type = kk_MAG;
    TB_NAPR[n]->pr_AVR = 1;
  }
  TB_NAPR[128]->kl_BVS = 1;
  gl_n_page(1, 100);
  EXPECT_EQ(std::string({ch(1, 2), ch(2, 2), ch(3, 2), ch(4, 2)}), "128-");
  EXPECT_EQ(attr(5, 2), 30);
  EXPECT_EQ(N_STB_BVS, 2);
}

TEST_F(Overview, TheStartMovesOverExistingDirections) {
  struct Case {
    int from, delta, to;
  };
  for (const Case& c : {Case{1, 1, 2}, Case{3, 1, 10}, Case{895, 1, 1}, Case{10, -1, 3}, Case{1, -1, 1},
                        Case{1, 7, 14}, Case{0, 1, 2}, Case{2000, 1, 2}, Case{20, 56, 1}}) {
    SCOPED_TRACE(testing::Message() << c.from << " by " << c.delta);
    EXPECT_EQ(setCurNapr(c.from, c.delta), c.to);
  }
}

}  // namespace
