// The command line, the clean-up of left-over temporary files, the order of
// F_END and its way back to the caller (from the start-up and from a
// process), and the console password.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "console/syswin.h"
#include "console/window.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "platform/keyboard.h"
#include "platform/password.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "run/run.h"
#include "store/store.h"
#include "super/fon.h"
#include "super/start.h"
#include "tables/desln.h"

namespace fs = std::filesystem;

namespace {

struct ParCase {
  std::vector<std::string> args;
  bool ok;
  char refused;  // the letter in the refusal
  int debug, lan, drv, reserv;
  char evt, trx;
  const char* conf;
};

TEST(CommandLine, EveryOptionAndEveryRefusal) {
  const ParCase cases[] = {
      {{}, true, 0, 0, 0, 0, 0, 0, 0, nullptr},
      {{"-D"}, true, 0, 1, 0, 0, 0, 0, 0, nullptr},
      {{"-d", "-v"}, true, 0, 1, 0, 0, 0, 0, 0, nullptr},
      {{"-FMY.CFG"}, true, 0, 0, 0, 0, 0, 0, 0, "MY.CFG"},
      {{"-N"}, true, 0, 0, 1, 0, 0, 0, 0, nullptr},
      {{"-Nx"}, true, 0, 0, 1, 0, 0, 0, 0, nullptr},
      {{"-Nd"}, true, 0, 0, 1, 1, 0, 0, 0, nullptr},
      {{"-ND", "-Rcd"}, true, 0, 0, 1, 1, 1, 'c', 'd', nullptr},
      {{"-REFG"}, true, 0, 0, 0, 0, 1, 'E', 'F', nullptr},
      {{"-x"}, false, 'x', 0, 0, 0, 0, 0, 0, nullptr},
      {{"-R"}, false, 'R', 0, 0, 0, 0, 0, 0, nullptr},
      {{"-RC"}, false, 'R', 0, 0, 0, 0, 0, 0, nullptr},
      {{"-D", "file"}, false, 'f', 1, 0, 0, 0, 0, 0, nullptr},
  };
  for (const ParCase& c : cases) {
    std::string all;
    for (auto& a : c.args) all += a + " ";
    SCOPED_TRACE(all);
    zuv_begin_run();
    std::vector<std::string> args = {"zuv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStderr();
    int ok = anl_par(int(argv.size()), argv.data());
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ok, c.ok ? 1 : 0);
    if (c.ok) {
      EXPECT_EQ(printed, "");
      EXPECT_EQ(PAR_DEBUG, c.debug);
      EXPECT_EQ(isUnderLAN, c.lan);
      EXPECT_EQ(isUnderDrvLAN, c.drv);
      EXPECT_EQ(isRESERV, c.reserv);
      EXPECT_EQ(devLANevt, c.evt);
      EXPECT_EQ(devLANtrx, c.trx);
      if (c.conf) {
        EXPECT_STREQ(NAME_CONF, c.conf);
      }
    } else {
      EXPECT_EQ(printed, std::string("\r\nHевеpный паpаметp -") + c.refused +
                             "\r\nДопустимы: [-V, -D, -N, -Rxy , -Fname]\r\n");
    }
  }
  zuv_begin_run();
}

TEST(CommandLine, TemporaryFilesAreCleanedOnlyInTheDataDirectory) {
  char tmpl[] = "/tmp/zuv-tmp-XXXXXX";
  fs::path top = mkdtemp(tmpl);
  fs::path c = top / "c";
  fs::create_directories(c / "DIRECTOR");
  auto put = [](const fs::path& p, const std::string& text) { std::ofstream(p) << text; };
  // Left-overs: 8 characters, no dot, empty; four of them, so that a walk
  // that loses its place after a delete would leave some behind.
  for (const char* t : {"AB12CD34", "AB12CD35", "AB12CD36", "AB12CD37"}) put(c / t, "");
  put(c / "KEEPFULL", "data");   // not empty
  put(c / "ABCD.EFG", "");       // has a dot
  put(c / "SEVENCH", "");        // 7 characters
  put(top / "OUTSIDE1", "");     // outside the data directory
  zuv_reset();
  plat::settings_set("drives", "C", c.string());
  delTemp();
  for (const char* t : {"AB12CD34", "AB12CD35", "AB12CD36", "AB12CD37"}) EXPECT_FALSE(fs::exists(c / t)) << t;
  for (const char* kept : {"KEEPFULL", "ABCD.EFG", "SEVENCH", "DIRECTOR"}) EXPECT_TRUE(fs::exists(c / kept)) << kept;
  EXPECT_TRUE(fs::exists(top / "OUTSIDE1"));
  zuv_reset();
  fs::remove_all(top);
}

std::vector<std::string> steps;
void record(const char* s) { steps.push_back(s); }

class OrderlyEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zuv-end-XXXXXX";
    dir_ = mkdtemp(tmpl);
    zuv_reset();
    plat::settings_set("drives", "C", dir_.string());
    F_fstart(50);
    steps.clear();
    F_END_TRACE = record;
  }
  void TearDown() override {
    F_END_TRACE = nullptr;
    zuv_reset();
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(OrderlyEnd, StepsInOrderForEachRole) {
  struct Case {
    int reserv, lan;
    std::vector<std::string> want;
  };
  const std::vector<std::string> tail = {"context", "windows", "timer", "files", "yield", "ports", "exit"};
  auto with = [&](std::vector<std::string> head) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const Case cases[] = {
      {0, 0, with({"boards"})},
      {0, 1, with({"boards", "journal"})},  // a main machine under a LAN tells its reserve
      {1, 1, with({"boards"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "reserve " << c.reserv << " lan " << c.lan);
    zuv_begin_run();
    isRESERV = int16_t(c.reserv);
    isUnderLAN = int16_t(c.lan);
    steps.clear();
    std::ofstream(dir_ / "OPEN.DAT") << "x";
    ASSERT_GE(ZUV_open("OPEN.DAT", F_RDONLY), 0);
    EXPECT_THROW(F_END(), ProcExit);  // on main: back to the caller, as to zuv_main
    EXPECT_EQ(steps, c.want);
    EXPECT_EQ(getCntOpenFile(), 0);  // every file closed
  }
}

// Runs fn in the console process of a kernel with one line and the console,
// after the start-up (START_ZUV clear); returns when fn has left the kernel.
void in_console(std::function<void()> fn) {
  static std::function<void()> body;
  body = std::move(fn);
  NLINES_FON = 1;
  ASSERT_EQ(proc_start_start(2), 1);
  ASSERT_EQ(proc_start_st(1, [] {
              START_ZUV = 0;
              P_LINE = 1;
              body();
              proc_exit_to_main();
            }, 3500), 1);
  proc_go();
}

TEST_F(OrderlyEnd, FromAProcessItReturnsThroughTheKernel) {
  in_console([] { F_END(); });
  EXPECT_EQ(steps.back(), "exit");
  EXPECT_NE(std::find(steps.begin(), steps.end(), "yield"), steps.end());
}

TEST_F(OrderlyEnd, ErrorInALineProcessReturnsEscWithoutWaiting) {
  displ_start();
  static int got;
  got = -1;
  NLINES_FON = 1;
  ASSERT_EQ(proc_start_start(2), 1);
  enableWriteToBufRead = TRUE;  // as after the start-up
  RS_QLINES = 2;                // commands reach both slots
  ASSERT_EQ(proc_start_st(0, [] {
              got = t_error(0, "Ошибка линии"_866);  // no key is ever typed
              proc_exit_to_main();
            }, 3000), 1);
  ASSERT_EQ(proc_start_st(1, [] {
              START_ZUV = 0;
              send_yk(0, 1, 0, 0);  // wakes the line
              for (;;) get_rs_p();
            }, 3500), 1);
  proc_go();
  EXPECT_EQ(got, 27);
  EXPECT_NE(plat::screen_row_utf8(11).find("Ошибка линии"), std::string::npos);
}

// The debug check: watched memory and the line table; the debug window and
// block of a fault (in a line process the window does not wait).
TEST_F(OrderlyEnd, DebugCheckFindsChangedMemoryAndABrokenLineTable) {
  fs::copy_file(fs::path(ZUV_SOURCE_DIR) / "data" / "ZUV_FRM", dir_ / "ZUV_FRM");
  ASSERT_EQ(checkMsg("ZUV_FRM", 1), 1);
  displ_start();
  DESLN lines[3]{};
  for (int k = 0; k < 3; ++k) {
    lines[k].num_line = uint16_t(k);
    lines[k].num_exp_line = 0xFFFF;
  }
  TABLIN = lines;
  QLINES_TOTAL = 3;
  NLINES_FON = 2;
  P_LINE = 0;
  DEBUG = 1;
  debug_mem_snapshot();
  EXPECT_EQ(test_debug(0, 0, "нет"_866), 0);
  lines[1].num_exp_line = 3;  // beyond the table
  PR_SOUND = 0;
  EXPECT_EQ(test_debug(0, 0, nullptr), 1);
  EXPECT_EQ(plat::sound_frequency(), 400u);  // the debug tone sequence begins
  EXPECT_NE(plat::screen_row_utf8(18).find("Нарушена таблица линий: линия 1"), std::string::npos);
  lines[1].num_exp_line = 0xFFFF;
  *TEST_MEM[4] ^= 0x55;  // a stray write
  EXPECT_EQ(test_debug(0, 0, nullptr), 1);
  EXPECT_NE(plat::screen_row_utf8(20).find("Изменилась контрольная память"), std::string::npos);
  *TEST_MEM[4] ^= 0x55;
  EXPECT_EQ(DEBUG, 1);  // restored after the check
  DEBUG = 0;
  EXPECT_EQ(test_debug(0, 0, nullptr), 0);  // nothing while debug mode is off
}

TEST_F(OrderlyEnd, ConsolePasswordIsCheckedAgainstItsHashOnly) {
  displ_start();
  struct Case {
    const char* hash_of;  // null: no password set
    const char* typed;    // keys, '\r' for Enter
    int granted;
  };
  const Case cases[] = {
      {nullptr, "", 1},          // no password: granted at once, no key read
      {"1234", "1234", 1},
      {"1234", "1243", 0},
      {"12", "12\r", 1},         // shorter than four keys: ended with Enter
      {"12", "123\r", 0},
      {"ЗУВ", "ЗУВ\r", 1},       // Cyrillic keys as CP866
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    if (c.hash_of)
      plat::settings_set("console", "password_hash", plat::password_setting(cp866::from_utf8(c.hash_of)));
    else plat::settings_set("console", "password_hash", "");
    for (char k : cp866::from_utf8(c.typed)) plat::key_inject(k == '\r' ? 28 : 2, uint8_t(k == '\r' ? 13 : k));
    static int got;
    got = -1;
    kernel_reset();
    in_console([] { got = t_sys_par(0); });
    EXPECT_EQ(got, c.granted);
    EXPECT_FALSE(plat::key_waiting());
  }
  // The setting is what crypt writes: yescrypt, salted afresh each time,
  // never the password itself; a broken setting matches nothing.
  std::string a = plat::password_setting("1234"), b = plat::password_setting("1234");
  EXPECT_EQ(a.rfind("$y$", 0), 0u) << a;
  EXPECT_NE(a, b);
  EXPECT_EQ(a.find("1234"), std::string::npos);
  EXPECT_TRUE(plat::password_matches("1234", b));
  EXPECT_TRUE(plat::password_setting_ok(a));
  EXPECT_FALSE(plat::password_setting_ok(a.substr(0, a.rfind('$'))));  // the salt alone
  for (const char* broken : {"", "1234", "sha256:abcd", "$y$"}) {
    EXPECT_FALSE(plat::password_matches("1234", broken)) << broken;
    EXPECT_FALSE(plat::password_setting_ok(broken)) << broken;
  }
}

}  // namespace
