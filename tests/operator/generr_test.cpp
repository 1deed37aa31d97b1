// The distortion generator and meter in the console process of a small
// centre (the board tests' centre: an emulated board, the real kernel, the
// simulated clock, the headless screen): the keys come when the clock
// reaches their time, and what the modes send to the watched line is seen
// where the line's events are shown, with the clock's time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "boards/board_centre.h"
#include "console/syswin.h"
#include "kernel/timers.h"
#include "operator/perexw.h"
#include "platform/cp866.h"
#include "platform/keyboard.h"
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
