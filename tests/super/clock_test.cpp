// The clock process on the simulated clock: the new-day command to the
// archive line, the hourly comparison with the host's clock, the operator's
// date editor (its ways out and the offset file), and the validation table
// of an edited date and time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "config/services.h"
#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "operator/setclock.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/drives.h"
#include "platform/keyboard.h"
#include "platform/pump.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "run/clock.h"
#include "run/run.h"
#include "super/clockproc.h"
#include "super/fon.h"
#include "support/drive.h"
#include "support/kernel.h"
#include "tables/desln.h"

namespace {

struct Cmd {
  int line;
  int code;
  plat::WallTime at;  // the program's clock when the line got it
};
std::vector<Cmd> g_cmds;
std::vector<std::string> g_prot;
std::function<void()> g_script;


void recorder() {
  for (;;) {
    get_rs_p();
    if (ACT_PROC.sourc == EV_CMD) g_cmds.push_back({P_LINE, ACT_PROC.s, tek_wall()});
  }
}

void console() {
  START_ZUV = 0;
  g_script();
  proc_exit_to_main();
}

// Lets the kernel run until the program's clock shows hh:mm:ss.
void run_until(int h, int m, int s) {
  const int64_t want = h * 3600 + m * 60 + s;
  for (int guard = 0; guard < 200000; ++guard) {
    int64_t now = TEK_TIME.ti_hour * 3600 + TEK_TIME.ti_min * 60 + TEK_TIME.ti_sec;
    if (now == want) return;
    timer_start_n_55(PROC_FON, 1);
    do get_rs_p(); while (ACT_PROC.sourc != EV_TIMER || ACT_PROC.line != PROC_FON);
  }
  ADD_FAILURE() << "the clock never showed " << h << ":" << m << ":" << s;
}

class Clock : public ::testing::Test {
 protected:
  DESLN lines[4]{};
  std::string root;

  void SetUp() override {
    root = zuvtest::fresh_drive_c("clock");  // the program reset
    g_cmds.clear();
    g_prot.clear();
    g_script = [] {};
    CLOCK_PROT_TRACE = [](const char* t) { g_prot.emplace_back(t); };
    for (int k = 0; k < 4; ++k) {
      clear_desc_line(k);
      lines[k].num_line = uint16_t(k);
      lines[k].type_line = tln_RS;
    }
    lines[1].type_line = tln_ARX;
    TABLIN = lines;
    QLINES = 2;
    QLINES_TOTAL = 4;
    NLINES_TIME = 2;
    NLINES_FON = 3;
  }
  void TearDown() override {
    CLOCK_PROT_TRACE = nullptr;
    zuv_reset();
    std::filesystem::remove_all(root);
  }
  void run(const plat::WallTime& start, std::function<void()> script) {
    plat::use_sim_clock(start);
    RSL_START(4);  // every slot a line without a board channel
    zuvtest::boot_kernel(4, recorder, console, time_diag_start);
    g_script = std::move(script);
    proc_go();
  }
  std::vector<int> new_day_minutes() const {
    std::vector<int> r;
    for (const Cmd& c : g_cmds) {
      EXPECT_EQ(c.line, 1);  // only the archive line
      EXPECT_EQ(c.code, 13);
      EXPECT_EQ(c.at.second, 13);
      r.push_back(c.at.hour * 60 + c.at.minute);
    }
    return r;
  }
};

TEST_F(Clock, NewDayCommandFromSevenPastMidnightEachMinuteUntilTheArchiveTakesIt) {
  run({2026, 12, 21, 0, 2, 50, 0}, [] {
    run_until(0, 6, 50);
    EXPECT_TRUE(g_cmds.empty()) << "sent at 00:0" << g_cmds[0].at.minute;
    run_until(0, 8, 20);
    isSendNewDayADarx = 1;  // the archive line has taken it
    run_until(0, 10, 20);
  });
  EXPECT_EQ(new_day_minutes(), (std::vector<int>{7, 8}));
}

TEST_F(Clock, HourlyComparisonTakesSmallDifferencesAndReportsLargeOnes) {
  struct Case {
    int offset;     // the host's clock runs this far ahead of the program's
    bool adopted;   // the program's clock jumped to the host's
  };
  for (const Case c : {Case{59, true}, Case{-59, true}, Case{61, false}, Case{-61, false}}) {
    SCOPED_TRACE(c.offset);
    g_prot.clear();
    run({2026, 12, 21, 10, 33, 0, 0}, [c] {
      run_until(10, 33, 20);
      plat::wall_set_offset(c.offset);
      run_until(10, 33, 32);
      timer_start_n(PROC_FON, 2);
      do get_rs_p(); while (ACT_PROC.sourc != EV_TIMER || ACT_PROC.line != PROC_FON);
    });
    const int64_t tek_s = TEK_TIME.ti_hour * 3600 + TEK_TIME.ti_min * 60 + TEK_TIME.ti_sec;
    const int64_t own = 10 * 3600 + 33 * 60 + 34;  // two seconds after 10:33:32
    if (c.adopted) {
      EXPECT_NEAR(double(tek_s), double(own + c.offset), 1.0);
      EXPECT_TRUE(g_prot.empty());
    } else {
      EXPECT_NEAR(double(tek_s), double(own), 1.0);
      ASSERT_EQ(g_prot.size(), 2u);
      std::string sep = "\r\n\xF9";
      for (int k = 0; k < 6; ++k) sep += "\xF9\xF8" + std::string(10, '\x9E');
      EXPECT_EQ(g_prot[0], sep);
      EXPECT_EQ(g_prot[0].size(), 75u);
      EXPECT_EQ(g_prot[1], "Скорректируйте время БРУМ. Расхождение с системным более минуты !"_866);
    }
    RSL_START(0);
    kernel_reset();
    mem_release_all();
    plat::pump_reset();
  }
}

TEST_F(Clock, UnsavedConfigurationReminderEveryTwentySeconds) {
  uint64_t during = 0, after = 0;
  run({2026, 12, 21, 10, 0, 0, 0}, [&] {
    const uint64_t b0 = plat::sound_bells();
    SAVE_CNF = TRUE;
    run_until(10, 1, 5);  // 65 seconds: three reminders
    during = plat::sound_bells() - b0;
    SAVE_CNF = FALSE;    // saved
    run_until(10, 2, 10);
    after = plat::sound_bells() - b0 - during;
  });
  EXPECT_EQ(during, 3u);
  EXPECT_EQ(after, 0u);
}

TEST(ClockCheck, EditedDateAndTimeTable) {
  TEK_DAT = {2026, 21, 12};
  TEK_TIME = {0, 10, 0, 0};  // 10:00
  struct Case {
    const char* text;
    int result;
  } const cases[] = {
      {"21.12.2026  10.00", 0}, {"22.12.2026  09.55", 0},  // later day, earlier time: no question
      {"29.02.2027  10.00", 1}, {"29.02.2028  10.00", 0},  // leap years
      {"31.04.2027  10.00", 1}, {"00.01.2027  10.00", 1}, {"01.13.2027  10.00", 1},
      {"01.01.1990  10.00", 1}, {"01.01.2039  10.00", 1}, {"01.01.1991  10.00", 2},
      {"20.12.2026  10.00", 2},  // one day back: to be confirmed
      {"21.12.2026  24.00", 3}, {"21.12.2026  10.60", 3},
      {"21.12.2026  09.55", 0},  // five minutes back: no question
      {"21.12.2026  09.49", 4},  // eleven minutes back: to be confirmed
  };
  for (const Case& c : cases) EXPECT_EQ(zd_check(c.text, false, false), c.result) << c.text;
  EXPECT_EQ(zd_check("20.12.2026  10.00", true, false), 0);
  EXPECT_EQ(zd_check("21.12.2026  09.49", false, true), 0);
}

// The date editor in the console process: every way out gives the clock
// back; only Enter on an accepted text changes the date, which then also
// moves the host clock's offset and lands in CLOCK.OFS.
TEST_F(Clock, DateEditorLeavesTheClockRunningOnEveryWayOut) {
  struct Case {
    const char* what;
    std::vector<plat::KeyPair> keys;
    int day;        // TEK_DAT afterwards
    bool saved;     // CLOCK.OFS written
  };
  const Case cases[] = {
      {"Esc", {{2, '2', 0}, {6, '5', 0}, {SC_ESC, 27, 0}}, 21, false},
      {"a window key", {{2, '2', 0}, {6, '5', 0}, {96, 0, 4}}, 21, false},
      {"a wrong date and the error", {{4, '3', 0}, {2, '1', 0}, {SC_RIGHT, 0, 0}, {2, '1', 0}, {SC_ENTER, 13, 0}, {SC_ENTER, 13, 0}}, 21, false},
      {"a day back refused", {{3, '2', 0}, {11, '0', 0}, {SC_ENTER, 13, 0}, {49, 'n', 0}}, 21, false},
      {"Enter", {{3, '2', 0}, {6, '5', 0}, {SC_ENTER, 13, 0}}, 25, true},
  };
  displ_start();  // the title row, to see the editing colour go again
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(root + "/CLOCK.OFS");
    int result = 0;
    int16_t disabled = -1;
    plat::key_reset();
    for (const auto& k : c.keys) plat::key_inject(k.scan, k.code, k.shift);
    run({2026, 12, 21, 10, 0, 5, 0}, [&] {
      result = zd_data();
      disabled = DISABLE_TIME;
    });
    EXPECT_EQ(result, 9);
    EXPECT_EQ(disabled, 0);
    EXPECT_EQ(TEK_DAT.da_day, c.day);
    EXPECT_EQ(std::filesystem::exists(root + "/CLOCK.OFS"), c.saved);
    for (int col = 50; col <= 66; ++col) EXPECT_EQ(plat::screen_attr(1, col), 0x1F) << "column " << col;
    if (c.saved) {
      std::ifstream f(root + "/CLOCK.OFS");
      long long ofs = 0;
      f >> ofs;
      EXPECT_NEAR(double(ofs), 4 * 86400.0 - 5, 2.0);  // 25.12 10:00:00 from 21.12 10:00:05
      EXPECT_EQ(plat::wall_now().day, 25);
      EXPECT_EQ(TEK_TIME.ti_sec, 0);
    }
    RSL_START(0);
    kernel_reset();
    mem_release_all();
    plat::pump_reset();
    ZUV_closeall();
  }
}

// The clock stands still while the editor is open; leaving it without a
// new time takes the host's clock again, so that the program's clock does
// not stay behind by the time the editor was open.
TEST_F(Clock, LeavingTheDateEditorTakesTheHostsClockAgain) {
  displ_start();
  for (const plat::KeyPair away : {plat::KeyPair{SC_ESC, 27, 0}, plat::KeyPair{96, 0, 4}}) {
    SCOPED_TRACE(away.scan);
    plat::key_reset();
    plat::key_inject(2, '2', 0);
    int64_t before = 0, after = 0;
    run({2026, 12, 21, 10, 0, 5, 0}, [&] {
      before = plat::wall_to_secs(tek_wall());
      plat::call_at(plat::mono_ms() + 5000, [away] { plat::key_inject(away.scan, away.code, away.shift); });
      zd_data();
      after = plat::wall_to_secs(tek_wall());
    });
    EXPECT_NEAR(double(after - before), 5.0, 1.0);
    RSL_START(0);
    kernel_reset();
    mem_release_all();
    plat::pump_reset();
  }
}

}  // namespace
