// The demo driver (tools/wndemo) on a real terminal: tmux at 80 x 25 with a
// UTF-8 locale; the pane's text must show the Cyrillic texts and the box
// characters of the windows, and hiding the help must give back the list
// beneath it. Skipped where tmux or the driver is missing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/tmux.h"

namespace {

class Tmux : public ::testing::Test {
 protected:
  zuvtest::TmuxPane pane{"zuvconsole"};
  // Starts the demo in a detached session of the given size; false to skip.
  bool start(int cols, int rows) {
    if (!zuvtest::tmux_available()) return false;
    std::string demo = std::string(ZUV_BINARY_DIR) + "/tools/wndemo";
    if (!std::filesystem::exists(demo)) return false;
    std::string data = std::string(ZUV_SOURCE_DIR) + "/data";
    return pane.start("env LANG=C.UTF-8 " + demo + " " + data, cols, rows);
  }
  // The pane's text once it holds `want` (or lacks it), or after two seconds.
  std::string pane_with(const std::string& want, bool present = true) {
    return pane.wait_for(want, 2, present);
  }
};

TEST_F(Tmux, DemoShowsWindowsListAndHelpInCyrillicWithBoxes) {
  if (!start(80, 25)) GTEST_SKIP() << "tmux or tools/wndemo is missing";
  // The help box is whole once its last row, the hint, is drawn.
  std::string text = pane_with("│ Esc - выход");
  EXPECT_NE(text.find("║                        Центр коммутации сообщений ZUV"), std::string::npos) << text;
  EXPECT_NE(text.find("╔═ Линии ═"), std::string::npos) << text;
  EXPECT_NE(text.find("║ Линия 002  направление 002  ┌───"), std::string::npos) << text;
  EXPECT_NE(text.find("│            Окно направлений"), std::string::npos) << text;
  EXPECT_NE(text.find("├────"), std::string::npos) << text;
  EXPECT_NE(text.find("│ Esc - выход"), std::string::npos) << text;  // the hint from the format file
  // Colours: the list is white on blue (0x1F), the help box on cyan (0x3F).
  std::string colours = pane.text_with_colours();
  size_t at = colours.find("Линия 003");
  ASSERT_NE(at, std::string::npos) << colours;
  std::string line = colours.substr(colours.rfind('\n', at) + 1);
  line = line.substr(0, line.find('\n'));
  size_t blue = line.find("44m"), cyan = line.find("46m");
  EXPECT_NE(blue, std::string::npos) << line;
  EXPECT_NE(cyan, std::string::npos) << line;
  EXPECT_LT(blue, cyan) << line;

  pane.keys("Escape");
  text = pane_with("Окно направлений", false);
  EXPECT_EQ(text.find("Окно направлений"), std::string::npos) << text;
  EXPECT_NE(text.find("║ Линия 002  направление 002           ║"), std::string::npos) << text;

  pane.keys("q");
  for (int k = 0; k < 40 && pane.alive(); ++k)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(pane.alive()) << "the demo did not end on q";
}

// The terminal is in keypad transmit mode while the program runs, so the
// keypad's grey + and - arrive as themselves (scan codes 4E and 4A), apart
// from the + and - of the main keys; the mode ends with the program.
TEST_F(Tmux, GreyPlusAndMinusArriveAsThemselves) {
  if (!start(80, 25)) GTEST_SKIP() << "tmux or tools/wndemo is missing";
  pane_with("Окно направлений");
  EXPECT_EQ(pane.format("#{keypad_flag}"), "1");
  pane.keys("Escape");  // the help closes; the list reads the keys
  pane_with("Окно направлений", false);
  struct Case {
    const char* key;  // send-keys name
    const char* shown;
  } cases[] = {{"KP+", "Клавиша 4E 2B"}, {"+", "Клавиша 0D 2B"}, {"KP-", "Клавиша 4A 2D"}, {"-", "Клавиша 0C 2D"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    pane.keys(std::string("'") + c.key + "'");
    std::string text = pane_with(c.shown);
    EXPECT_NE(text.find(c.shown), std::string::npos) << text;
  }
  pane.keys("q");
  for (int k = 0; k < 40 && pane.alive(); ++k)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(pane.alive());
}

// A terminal below 80 x 25 gets a notice instead of a cut screen, and the
// whole screen comes back once it has grown.
TEST_F(Tmux, SmallTerminalShowsANoticeUntilItGrows) {
  if (!start(60, 20)) GTEST_SKIP() << "tmux or tools/wndemo is missing";
  std::string text = pane_with("80x25");
  EXPECT_NE(text.find("Нужен терминал не меньше 80x25 (сейчас 60x20)"), std::string::npos) << text;
  EXPECT_EQ(text.find("Линия"), std::string::npos) << text;
  pane.resize(80, 25);
  text = pane_with("Окно направлений");
  EXPECT_NE(text.find("│            Окно направлений"), std::string::npos) << text;
  EXPECT_EQ(text.find("80x25"), std::string::npos) << text;
}

}  // namespace
