// The archive line on the real kernel and the simulated clock: the operator
// starts it and it dumps the sent telegrams of the interval one per round;
// in the delete mode it deletes them and opens the next file when the day
// changes; a full file and a file never prepared stop it with their texts.
#include <gtest/gtest.h>

#include <string>

#include "archive/archive_fixture.h"
#include "config/linestate.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "run/clock.h"
#include "store/attention.h"
#include "support/slots.h"

namespace {

constexpr int ARX_LINE = 21;

// Puts the archive line in the stopped state before each test, so that nothing is dumped until the
// test's own command 4 with S_PB.
class AutoDarxTest : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    TABLIN[ARX_LINE].type_line = tln_ARX;
    TABLIN[ARX_LINE].state_line = S_BD;
    const uint32_t now = zuv_now();
    // The interval runs from the start to the end of the current day. A test that moves the clock
    // has to set it again.
    SetIntervalDat(ZUVbegUnixDate(now), ZUVendUnixDate(now));
  }
  // Runs the archive line while `fn` drives it from line 22.
  void with_line(std::function<void()> fn) {
    zuvtest::run_with_services(QLINES_TOTAL, {{22, std::move(fn)}}, {{ARX_LINE, AutoDarx}});
  }
  // Arms a timer on the calling line and takes events until that timer fires. Other events that
  // arrive meanwhile are dropped, so a test can't wait for them afterwards.
  static void wait_s(int s) {
    timer_start_n(P_LINE, int16_t(s));
    do get_rs_p();
    while (!(ACT_PROC.sourc == EV_TIMER && ACT_PROC.line == P_LINE));
  }
  static void command(int code, int state = 0) { send_yk(ARX_LINE, uint8_t(code), int16_t(state), 0); }
  std::string state_text() { return TABLIN[ARX_LINE].state_line == S_PB ? "PB" : "not PB"; }
};

TEST_F(AutoDarxTest, TheOperatorStartsTheLineAndItDumpsTheIntervalsTelegrams) {
  const auto slots = sent({"ONE", "TWO", "THREE"});
  prepared(0);
  with_line([&] {
    command(4, S_PB);
    wait_s(5);
    EXPECT_EQ(TABLIN[ARX_LINE].state_line, S_PB);
    EXPECT_EQ(TR_SOOB_ARX, 3u);
    // Stops the line from inside the run; the two seconds after it let the line take the command
    // before its state is checked below.
    command(4, S_BD);
    wait_s(2);
  });
  const auto r = records(0);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].text, "ONE");
  EXPECT_EQ(r[2].text, "THREE");
  for (uint32_t s : slots) EXPECT_TRUE(QUE[s].pr_arx) << s;
  EXPECT_EQ(TABLIN[ARX_LINE].state_line, S_BD);
  EXPECT_EQ(TABLIN[ARX_LINE].p_emulat, 0);
  EXPECT_EQ(TR_SOOB_TRAN, 3u) << "the telegrams stay in queue 2 outside the delete mode";
}

TEST_F(AutoDarxTest, ARefusalLeavesTheLineStoppedWithItsText) {
  sent({std::string(200, 'X'), std::string(200, 'Y')});
  struct Case {
    const char* what;
    uint32_t size;  // 0: never prepared
    bool pb;
    int records;
  };
  // The order matters: the first case needs file 0 unprepared, and it leaves both telegrams
  // undumped for the second. There the size is 822, while two times 261 + 200 would be 922, so
  // only one telegram fits.
  const Case cases[] = {{"never prepared", 0, false, 0}, {"full after one", 261 + 200 + 261 + 100, false, 1}};
  for (const Case& c : cases) {
    if (c.size) prepared(0, c.size);
    with_line([&] {
      command(4, S_PB);
      wait_s(5);
    });
    EXPECT_EQ(TABLIN[ARX_LINE].state_line == S_PB, c.pb) << c.what;
    if (c.size) {
      EXPECT_EQ(records(0).size(), size_t(c.records)) << c.what;
    }
  }
}

TEST_F(AutoDarxTest, TheDeleteModeDeletesWhatItDumpedAndOpensANewFileAtTheNewDay) {
  plat::use_sim_clock(plat::WallTime{2026, 12, 21, 23, 59, 0, 0});
  time_read_dos();
  const uint32_t now = zuv_now();
  // SetUp took the interval from the clock as it stood before, so it is set again for the
  // simulated day.
  SetIntervalDat(ZUVbegUnixDate(now), ZUVendUnixDate(now));
  TABLIN[ARX_LINE].t_sound = 1;
  Devices[0].free = 999999;  // C: recorded in KB
  prepared(0);
  const auto slots = sent({"OLD DAY 1", "OLD DAY 2"});
  with_line([&] {
    command(4, S_PB);
    wait_s(5);
    EXPECT_EQ(TR_SOOB_TRAN, 0u);
    // The run starts at 23:59:00; after 5 and then 60 seconds the clock is at about 00:00:05 on 22
    // December, when command 13 announces the new day.
    wait_s(60);  // past midnight
    command(13);
    wait_s(2);
    EXPECT_EQ(T_DISCET, 1);
  });
  EXPECT_EQ(records(0).size(), 2u);
  // The test prepared only file 0, so a prepared and empty file 1 is the line's own work.
  const S_CATARX c1 = cat(1);
  EXPECT_TRUE(catarx_prepared(c1));
  EXPECT_EQ(c1.kcomm, 0);
  uint32_t dt1 = 0, dt2 = 0;
  GetIntervalDat(&dt1, &dt2);
  EXPECT_EQ(dt1, ZUVbegUnixDate(zuv_now()));
  // `now` was taken at 23:59 of the old day, so a later start shows that the interval moved on.
  EXPECT_GT(dt1, now);
  for (uint32_t s : slots) EXPECT_NE(QUE[s].nom_que, 2) << s;
}

TEST_F(AutoDarxTest, ATelegramTheAttentionListWatchesWaitsOnTheMainAndIsDumpedOnTheReserve) {
  for (int reserve : {0, 1}) {
    const auto slots = sent({"WATCHED", "FREE"});
    t_pascom watched{};
    watched.dcom = slots[0];
    watched.rc_time = zuv_now();
    attention_include(&watched, nullptr);
    prepared(reserve);
    // Each pass dumps into its own file, 0 and then 1, so the second doesn't add to the first
    // one's records.
    T_DISCET = uint16_t(reserve);
    with_line([&] {
      isRESERV = int16_t(reserve);  // the line has started: it works on a reserve too
      command(4, S_PB);
      wait_s(5);
    });
    isRESERV = 0;
    // The pass number is also the expected mark: 0 leaves the watched telegram undumped, 1 has it
    // archived.
    EXPECT_EQ(QUE[slots[0]].pr_arx, reserve) << "reserve " << reserve;
    EXPECT_TRUE(QUE[slots[1]].pr_arx) << "reserve " << reserve;
    attention_delete(&watched);
  }
}

TEST_F(AutoDarxTest, TheNewDayWaitsWhileTelegramsOfTheOldDayAreLeft) {
  TABLIN[ARX_LINE].t_sound = 1;
  Devices[0].free = 999999;
  prepared(0);
  const auto slots = sent({"WATCHED"});
  t_pascom watched{};
  watched.dcom = slots[0];
  watched.rc_time = zuv_now();
  attention_include(&watched, nullptr);
  // Set by hand as if the clock had already asked for the new day; the line has to clear it when
  // it can't change files.
  isSendNewDayADarx = 1;
  with_line([&] {
    command(4, S_PB);
    wait_s(3);
    command(13);
    wait_s(2);
  });
  EXPECT_EQ(T_DISCET, 0) << "the current file stays";
  EXPECT_EQ(isSendNewDayADarx, 0) << "the clock asks again a minute later";
  EXPECT_FALSE(QUE[slots[0]].pr_arx);
}

}  // namespace
