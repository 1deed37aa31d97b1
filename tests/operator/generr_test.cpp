// The distortion generator and meter in the console process of a small
// centre (the board tests' centre: an emulated board, the real kernel, the
// simulated clock, the headless screen): the keys come when the clock
// reaches their time, and what the modes send to the watched line is seen
// where the line's events are shown, with the clock's time.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "boards/board_centre.h"
#include "console/syswin.h"
#include "kernel/timers.h"
#include "operator/perexw.h"
#include "platform/cp866.h"
#include "platform/keyboard.h"
#include "support/centre.h"
#include "support/ports.h"
#include "support/report.h"
#include "support/telegraph.h"
#include "operator/window_cases.h"
#include "tables/linetrace.h"

namespace {

constexpr int LINE = 1;

struct Sent {
  uint64_t ms;
  uint8_t code;
};
std::vector<Sent> g_sent;

void watch(SIORS* ev, char dir) {
  if (dir == 'W' && ev->line == LINE) g_sent.push_back({plat::mono_ms(), ev->s});
}

struct TimedKey {
  uint64_t at_ms;  // after the mode began
  uint8_t scan, code;
};

}  // namespace

class GenErrMode : public BoardCentre {
 protected:
  void SetUp() override {
    BoardCentre::SetUp();
    std::filesystem::copy_file(std::string(ZUV_BINARY_DIR) + "/data/ZUV_FRM", root + "/ZUV_FRM");
    ASSERT_EQ(checkMsg("C:\\ZUV_FRM", 1), 1);
    start();
    load(0);
    ASSERT_EQ(start_work(0), 1);
    g_sent.clear();
    saved_monitor_ = TRACEHOOK.monitor;
    TRACEHOOK.monitor = watch;
  }
  void TearDown() override {
    TRACEHOOK.monitor = saved_monitor_;
    BoardCentre::TearDown();
  }
  // Runs `mode` in the console process on line LINE, the keys typed when
  // the clock reaches them; returns the codes sent to the line.
  std::vector<Sent> run(void (*mode)(), std::vector<TimedKey> keys) {
    run_console([&] {
      PR_PEREX = LINE;
      NUMBER_WINDOW = 8;
      P_VIZ = 1;
      t0_ = plat::mono_ms();
      const int tick = plat::on_tick([&] {
        while (!keys.empty() && plat::mono_ms() >= t0_ + keys.front().at_ms) {
          screens_.push_back(plat::screen_row_utf8(3));  // row 0 of the terminal's window
          plat::key_inject(keys.front().scan, keys.front().code);
          keys.erase(keys.begin());
        }
      });
      mode();
      plat::cancel_tick(tick);
    });
    for (Sent& s : g_sent) s.ms -= t0_;
    return g_sent;
  }
  static std::vector<uint8_t> codes(const std::vector<Sent>& s) {
    std::vector<uint8_t> c;
    for (const Sent& x : s) c.push_back(x.code);
    return c;
  }
  uint64_t t0_ = 0;
  std::vector<std::string> screens_;  // the window's row 0 before each key
  void (*saved_monitor_)(SIORS*, char) = nullptr;
};

namespace {
constexpr uint8_t F3 = 61, F4 = 62, F5 = 63, UP = 72, DOWN = 80, ESC = 1;

// The phrase text at a level: figures, CR LF, Russian, the phrase, Latin.
std::vector<uint8_t> phrase(char digit) {
  std::string t = std::string{char(0xF8), '\r', '\n', char(0xFA)} +
                  cp866::from_utf8("(00):-В ЧАЩАХ ЮГА ЖИЛ БЫ ЦИТРУС? ДА, НО ФАЛЬШИВЫЙ ЭКЗЕМПЛЯР. +12345 67890=/'") +
                  char(0xF9);
  t[5] = digit;
  return std::vector<uint8_t>(t.begin(), t.end());
}
}  // namespace

// Up from 0 wraps to 40 and Down from 40 to 0, each level sent as its code;
// the text carries the level in its parentheses and is followed by the
// level again; Esc stops the generator. At 30 %: (30):- and the phrase.
TEST_F(GenErrMode, LevelsAndTheTextsTheyMark) {
  struct Case {
    const char* what;
    std::vector<TimedKey> keys;
    std::vector<uint8_t> sent;
  };
  std::vector<uint8_t> at30 = {188, 190, 191, 192};
  for (uint8_t c : phrase('3')) at30.push_back(c);
  at30.insert(at30.end(), {192, 195});
  std::vector<uint8_t> dots = {188};
  {
    std::string t = std::string{char(0xF8), '\r', '\n', char(0xFA)} + cp866::from_utf8("(00):-");
    for (int k = 0; k < 27; ++k) t += cp866::from_utf8("РЫ");
    t += char(0xF9);
    ASSERT_EQ(t.size(), 65u);
    dots.insert(dots.end(), t.begin(), t.end());
    dots.insert(dots.end(), {189, 195});
  }
  ASSERT_EQ(phrase('0').size(), 81u);
  const std::vector<Case> cases = {
      {"Up at 0 gives 40, Down at 40 gives 0", {{0, UP, 0}, {100, DOWN, 0}, {200, ESC, 27}}, {188, 193, 189, 195}},
      {"the phrase at 30 %", {{0, DOWN, 0}, {100, DOWN, 0}, {200, DOWN, 0}, {300, F4, 0}, {400, F5, 0}}, at30},
      {"the dots at 0 %", {{0, F3, 0}, {100, ESC, 27}}, dots},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_sent.clear();
    EXPECT_EQ(codes(run(GenErr, c.keys)), c.sent);
  }
}

// The screen at 30 %: the line and its speed, the title, the level.
TEST_F(GenErrMode, TheScreenShowsTheLevel) {
  run(GenErr, {{0, DOWN, 0}, {100, DOWN, 0}, {200, DOWN, 0}, {300, ESC, 27}});
  ASSERT_EQ(screens_.size(), 4u);
  const std::string& row = screens_.back();
  EXPECT_NE(row.find("001/050 Pежим генеpации искажений"), std::string::npos) << row;
  EXPECT_NE(row.find("30% искажений"), std::string::npos) << row;
}

// The text goes again on the console's timer: every 90 s at 50 baud, 45 s
// at 100, 15 s at 400 (the level code after each text marks its time).
TEST_F(GenErrMode, TheTextIsRepeatedByTheLinesSpeed) {
  for (const auto& [bod, period] : std::vector<std::pair<int, uint64_t>>{{50, 90000}, {100, 45000}, {400, 15000}}) {
    SCOPED_TRACE(bod);
    TABLIN[LINE].bod = uint16_t(bod);
    g_sent.clear();
    const std::vector<Sent> s = run(GenErr, {{0, F4, 0}, {period * 3 + period / 2, ESC, 27}});
    std::vector<uint64_t> at;
    for (const Sent& x : s)
      if (x.code == 189) at.push_back(x.ms);
    ASSERT_EQ(at.size(), 4u);
    for (size_t k = 1; k < at.size(); ++k) EXPECT_NEAR(double(at[k] - at[k - 1]), double(period), 120.0);
  }
}

// A line whose speed is 0 has no generator: nothing is sent, no key taken.
TEST_F(GenErrMode, ALineWithoutSpeedHasNoGenerator) {
  TABLIN[LINE].bod = 0;
  EXPECT_TRUE(run(GenErr, {}).empty());
}

// The meter: started, counting started again (F3), a result asked (F4 and
// the console's timer), stopped (Esc); a switched-through line is never
// asked for a result.
TEST_F(GenErrMode, TheMetersCodes) {
  for (uint8_t sw : {0, 1}) {
    SCOPED_TRACE(int(sw));
    TABLIN[LINE].t_switch = sw;
    g_sent.clear();
    const std::vector<Sent> s = run(
        [] {
          timer_start_n(PROC_FON, 2);
          MsrErr();
        },
        {{0, F3, 0}, {100, F4, 0}, {3000, ESC, 27}});
    EXPECT_EQ(codes(s), sw ? (std::vector<uint8_t>{184, 185, 187}) : (std::vector<uint8_t>{184, 185, 186, 186, 187}));
    EXPECT_EQ(IsStartMsr, 0);
  }
}

// --- in the whole program: the demo centre, office 1 (line 2) with a raw
// far end, the terminal's keys

namespace {

using zuvtest::Key;
using zuvtest::Later;

zuvtest::FarEnd g_office;
std::map<std::string, std::string> g_seen;

struct TerminalRun {
  std::vector<std::string> screens;  // the screen when each stage came
  std::map<std::string, std::string> seen;
};

struct InTerminal {
  std::vector<Key> keys = {}, later = {};
  std::string far = {}, far_after = {};  // what office 1's far end sends before the keys and after them
  std::vector<std::pair<std::string, std::string>> env = {};
  bool loop = false;           // office 1's line has a loop-back plug in place of its far end
};

// The demo centre with office 1's raw far end: the terminal opens on line
// 2; once the centre has settled the far end calls and sends `far`, then
// `keys` are typed, the far end sends `far_after`, and `later` keys come
// once all that has settled; what the far end printed of what it heard is
// reported at the end.
TerminalRun in_terminal(const InTerminal& c) {
  zuvtest::CentreOptions o = zuvtest::demo_centre();
  const int base = zuvtest::free_tcp_ports(24);
  o.env.push_back({"ZUV_EMULATOR_PORT_BASE", std::to_string(base)});
  o.env.push_back({"ZUV_EMULATOR_FAR", "raw"});
  if (c.loop) o.env.push_back({"ZUV_EMULATOR_3F8_FAR_2", "loop"});
  o.env.insert(o.env.end(), c.env.begin(), c.env.end());
  const std::string far = c.far, far_after = c.far_after;
  const bool dial = !c.loop;
  char tmpl[] = "/tmp/zuv_generr_XXXXXX";
  static std::string report;
  report = std::string(mkdtemp(tmpl)) + "/report.txt";
  o.later.push_back({[] { return START_ZUV == 0; }, {zuvtest::alt_f(1), zuvtest::ch('2')}});
  std::function<bool()> calm = zuvtest::settled(1500);
  o.later.push_back({[calm, base, far, dial] {
                       if (!calm() || !TABLIN || !TABLIN[2].loc_ln) return false;
                       g_seen["dialled"] = !dial || g_office.dial(base + 2) ? "yes" : "no";
                       g_office.send(far);
                       return true;
                     },
                     {}});
  o.later.push_back({zuvtest::settled(1500), c.keys});
  std::function<bool()> typed = zuvtest::settled(1500);
  o.later.push_back({[typed, far_after] {
                       if (!typed()) return false;
                       g_office.send(far_after);
                       return true;
                     },
                     {}});
  o.later.push_back({zuvtest::settled(15000), c.later});
  std::function<bool()> done = zuvtest::settled(2500);
  o.later.push_back({[done] {
                       if (!done()) return false;
                       zuvtest::Reg reg = zuvtest::Reg::none;
                       g_seen["printed"] = zuvtest::text_of(g_office.heard(), reg);
                       zuvtest::write_report(report, g_seen);
                       return true;
                     },
                     {}});
  o.stop_when = [] { return true; };
  o.timeout_s = 60;
  zuvtest::CentreResult r = zuvtest::run_centre(o);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_FALSE(r.timed_out) << r.screen;
  TerminalRun run{r.screens_then, zuvtest::read_report(report)};
  std::remove(report.c_str());
  EXPECT_EQ(run.seen["dialled"], "yes");
  return run;
}

std::string row_of(const std::string& screen, int n) { return zuvtest::screen_row(screen, n); }

}  // namespace

// Ctrl-F9 on office 1: two Downs set 20 %, F4 sends the phrase with (20),
// which the far end hears; the screen shows the mode and its level.
TEST(GenErrInTheTerminal, SendsTheTextAtTheLevelChosen) {
  TerminalRun r = in_terminal({{zuvtest::ctrl_f(9), Key{80, 0, 0}, Key{80, 0, 0}, zuvtest::fkey(4)}, {zuvtest::esc()}});
  ASSERT_EQ(r.screens.size(), 6u);
  const std::string& gen = r.screens[4];
  EXPECT_NE(row_of(gen, 3).find("Линия  002/050 Pежим генеpации искажений"), std::string::npos) << gen;
  EXPECT_NE(row_of(gen, 3).find("20% искажений"), std::string::npos) << gen;
  EXPECT_NE(row_of(gen, 11).find("F4 - стаpт"), std::string::npos) << gen;
  // Ч goes as the figures' code 21, which the far end prints as 4.
  const std::string printed = r.seen["printed"];
  EXPECT_NE(printed.find("(20):-В 4АЩАХ ЮГА ЖИЛ БЫ ЦИТРУС? ДА, НО ФАЛЬШИВЫЙ ЭКЗЕМПЛЯР. +12345 67890=/'"),
            std::string::npos)
      << printed;
  EXPECT_NE(row_of(r.screens[5], 3).find("Линия 002/050"), std::string::npos) << "Esc: the terminal again";
}

// F9 on office 1, whose far end sends with a distortion: F3 starts the
// count, the far end's characters are counted, F4 asks the board, and the
// meter shows what it measured (12 %: the result byte 0x4C).
TEST(GenErrInTheTerminal, TheMeterShowsTheFarEndsDistortion) {
  for (const char* pct : {"12", "20"}) {
    SCOPED_TRACE(pct);
    TerminalRun r = in_terminal({{zuvtest::fkey(9), zuvtest::fkey(3)},
                                 {zuvtest::fkey(4)},
                                 "",
                                 zuvtest::codes_of("ЗЦЗЦ КС ВАШ 000=000 НННН  "),
                                 {{"ZUV_EMULATOR_3F8_DISTORTION_2", pct}}});
    ASSERT_EQ(r.screens.size(), 6u);
    const std::string& msr = r.screens[5];
    EXPECT_NE(row_of(msr, 3).find("Линия  002/050 Pежим измеpения искажений"), std::string::npos) << msr;
    EXPECT_NE(row_of(msr, 4).find(std::string("Искаж: ") + pct + "%"), std::string::npos) << msr;
    EXPECT_EQ(row_of(msr, 3).find("Байт: 0000000"), std::string::npos) << "characters were counted:\n" << msr;
    EXPECT_NE(row_of(msr, 3).find("Байт: 00000"), std::string::npos) << msr;
  }
}

// Office 1's line with a loop-back plug: the generator's text at 20 % comes
// back to the board, and the meter started while the text still goes out
// reads its 20 %.
TEST(GenErrInTheTerminal, TheMeterReadsTheGeneratorOnALoop) {
  const Key down{80, 0, 0};
  TerminalRun r = in_terminal({{zuvtest::ctrl_f(9), down, down, zuvtest::fkey(4), zuvtest::esc(), zuvtest::fkey(9)},
                               {zuvtest::fkey(4)},
                               "",
                               "",
                               {},
                               true});
  ASSERT_EQ(r.screens.size(), 6u);
  const std::string& msr = r.screens[5];
  EXPECT_NE(row_of(msr, 4).find("Искаж: 20%"), std::string::npos) << msr;
}
