// The demo centre on a real terminal: the program in tmux at 80 x 25 with a
// UTF-8 locale, in a copy of the demo directory. The start-up rows appear,
// the centre information window shows the configured line count, Ctrl-F1
// and the other hot keys switch windows, the clock on row 1 runs, and the
// exit window ends the program with status 0 and the terminal given back.
// Skipped where tmux or the program is missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/tmux.h"

namespace {

std::string row_of(const std::string& text, int n) {
  size_t at = 0;
  for (int k = 0; k < n && at != std::string::npos; ++k) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos) return {};
  return text.substr(at, text.find('\n', at) - at);
}

class CentreTmux : public ::testing::Test {
 protected:
  zuvtest::TmuxPane tmux{"zuvinfo"};
  std::string dir;
  void TearDown() override {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  // Starts the demo centre; `env` adds settings (ZUV_...=...). The program
  // writes its process id to zuv.pid in its directory.
  bool start(const std::string& env = "") {
    if (!zuvtest::tmux_available()) return false;
    const std::string zuv = std::string(ZUV_BINARY_DIR) + "/src/zuv";
    if (!std::filesystem::exists(zuv)) return false;
    char tmpl[] = "/tmp/zuv_tmux_XXXXXX";
    dir = mkdtemp(tmpl);
    std::filesystem::copy(std::string(ZUV_SOURCE_DIR) + "/data/demo", dir,
                          std::filesystem::copy_options::recursive);
    const std::string data = std::string(ZUV_SOURCE_DIR) + "/data";
    // The program's status is written after it ends, and the pane stays.
    // The demo's far ends stay off (another test may hold their ports).
    return tmux.start("cd " + dir + " && env LANG=C.UTF-8 ZUV_EMULATOR_PORT_BASE=0 ZUV_DRIVES_D=" + data +
                          " " + env +
                          " sh -c 'echo $$ > zuv.pid; exec " + zuv + "'; echo EXIT=$?; sleep 60",
                      80, 25);
  }
  std::string pane() { return tmux.text(); }
  // The pane once it holds `want`, or after `seconds`.
  std::string pane_with(const std::string& want, double seconds = 10) {
    return tmux.wait_for(want, seconds);
  }
  void keys(const std::string& k) { tmux.keys(k); }
  // A fresh centre has no statistics file for today: it asks whether a day
  // passed since it stopped, and the operator says no.
  void answer_new_day() {
    const std::string text = pane_with("Файл статистики за текущие сутки не найден.", 40);
    ASSERT_NE(text.find("Файл статистики за текущие сутки не найден."), std::string::npos) << text;
    keys("n");
  }
};

TEST_F(CentreTmux, StartsShowsTheCentreSwitchesWindowsAndEndsCleanly) {
  if (!start()) GTEST_SKIP() << "tmux or the program is missing";
  // The start-up rows come first (the driver's step and its report of the
  // ports), then the first window replaces them.
  std::string text = pane_with("Q_RS=08", 20);
  EXPECT_NE(text.find("Дpайвеp VOB"), std::string::npos) << text;
  answer_new_day();
  text = pane_with("Количество линий 024", 40);  // each file step pauses a second
  ASSERT_NE(text.find("Количество линий 024:"), std::string::npos) << text;
  EXPECT_NE(text.find("005 001 001 001 000 000 000 002 006 001 002 003 002"), std::string::npos) << text;
  EXPECT_NE(text.find("ДЕМОНСТРАЦИОН v9.8"), std::string::npos) << text;

  // The clock on row 1: its separator blinks every second and the time
  // and work time follow the host's clock.
  text = pane_with("  0000:", 5);  // the work time since the start
  const std::string first = row_of(text, 1);
  std::string later = first;
  for (int k = 0; k < 500 && later == first; ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    later = row_of(pane(), 1);
  }
  EXPECT_NE(later, first) << "row 1 never changed: " << first;
  EXPECT_NE(first.find(".20"), std::string::npos) << first;  // the year dd.mm.20yy

  // Ctrl-F3 opens the lines window with its rows; Ctrl-F1 goes back.
  keys("C-F3");
  text = pane_with("Л И Н И И   З У В");
  EXPECT_NE(text.find(" 002:KC ОТДЕЛЕНИЕ 1     100011/01  050"), std::string::npos) << text;
  keys("C-F1");
  text = pane_with("Количество линий 024");

  // Alt-F1 opens the line test terminal on line 0; Ctrl-F1 goes back to
  // the information window, which takes keys again.
  keys("M-F1");
  text = pane_with("F10 - Контроль");
  EXPECT_NE(text.find("Линия 000/050"), std::string::npos) << text;
  keys("C-F1");
  text = pane_with("Количество линий 024");
  EXPECT_EQ(text.find("F10 - Контроль"), std::string::npos) << text;

  // The command menu opens on Enter and closes on Esc.
  keys("Enter");
  text = pane_with("Установить пароль");
  EXPECT_NE(text.find("F9 - установка даты/времени"), std::string::npos) << text;
  keys("Escape");
  text = tmux.wait_for("Установить пароль", 10, false);
  EXPECT_EQ(text.find("Установить пароль"), std::string::npos) << "the menu closed: " << text;

  // The exit window: confirmed, the program ends with status 0 and the
  // terminal shows the shell again.
  keys("C-F10");
  text = pane_with("Выйти из программы");
  ASSERT_NE(text.find("Выйти из программы"), std::string::npos) << text;
  keys("Y");
  text = pane_with("EXIT=");
  EXPECT_NE(text.find("EXIT=0"), std::string::npos) << text;
  EXPECT_EQ(text.find("Количество линий"), std::string::npos) << text;
  EXPECT_EQ(text.find("╔═"), std::string::npos) << text;
}

// The terminal going away (SIGHUP) ends the centre in order: status 0, the
// alternate screen left and keypad transmit mode ended. The simulated clock
// makes the start-up quick.
TEST_F(CentreTmux, SighupEndsInOrderAndGivesTheTerminalBack) {
  if (!start("ZUV_CLOCK_MODE=sim")) GTEST_SKIP() << "tmux or the program is missing";
  answer_new_day();
  std::string text = pane_with("Количество линий 024", 20);
  ASSERT_NE(text.find("Количество линий 024"), std::string::npos) << text;
  EXPECT_EQ(tmux.format("#{alternate_on} #{keypad_flag}"), "1 1");
  int pid = 0;
  std::ifstream(dir + "/zuv.pid") >> pid;
  ASSERT_GT(pid, 0);
  kill(pid, SIGHUP);
  text = pane_with("EXIT=");
  EXPECT_NE(text.find("EXIT=0"), std::string::npos) << text;
  EXPECT_EQ(text.find("╔═"), std::string::npos) << text;
  EXPECT_EQ(tmux.format("#{alternate_on} #{keypad_flag}"), "0 0");
}

}  // namespace
