// The demo driver (tools/wndemo) on a real terminal: tmux at 80 x 25 with a
// UTF-8 locale; the pane's text must show the Cyrillic texts and the box
// characters of the windows, and hiding the help must give back the list
// beneath it. Skipped where tmux or the driver is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace {

std::string run(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

class Tmux : public ::testing::Test {
 protected:
  std::string sock = "zuvconsole" + std::to_string(getpid());
  std::string tmux() const { return "tmux -L " + sock + " -f /dev/null "; }
  void TearDown() override { run(tmux() + "kill-server 2>/dev/null"); }
  // Starts the demo in a detached session of the given size; false to skip.
  bool start(int cols, int rows) {
    if (std::system("tmux -V >/dev/null 2>&1") != 0) return false;
    std::string demo = std::string(ZUV_BINARY_DIR) + "/tools/wndemo";
    if (!std::filesystem::exists(demo)) return false;
    std::string data = std::string(ZUV_SOURCE_DIR) + "/data";
    std::string cmd = tmux() + "new-session -d -s demo -x " + std::to_string(cols) + " -y " +
                      std::to_string(rows) + " 'env LANG=C.UTF-8 " + demo + " " + data + "'";
    return std::system(cmd.c_str()) == 0;
  }
  // The pane's text once it holds `want` (or lacks it), or after two seconds.
  std::string pane_with(const std::string& want, bool present = true) {
    std::string text;
    for (int k = 0; k < 40; ++k) {
      text = run(tmux() + "capture-pane -p -t demo 2>/dev/null");
      if ((text.find(want) != std::string::npos) == present) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return text;
  }
};

TEST_F(Tmux, DemoShowsWindowsListAndHelpInCyrillicWithBoxes) {
  if (!start(80, 25)) GTEST_SKIP() << "tmux or tools/wndemo is missing";
  std::string text = pane_with("Окно направлений");
  EXPECT_NE(text.find("║                        Центр коммутации сообщений ZUV"), std::string::npos) << text;
  EXPECT_NE(text.find("╔═ Линии ═"), std::string::npos) << text;
  EXPECT_NE(text.find("║ Линия 002  направление 002  ┌───"), std::string::npos) << text;
  EXPECT_NE(text.find("│            Окно направлений"), std::string::npos) << text;
  EXPECT_NE(text.find("├────"), std::string::npos) << text;
  EXPECT_NE(text.find("│ Esc - выход"), std::string::npos) << text;  // the hint from the format file
  // Colours: the list is white on blue (0x1F), the help box on cyan (0x3F).
  std::string colours = run(tmux() + "capture-pane -p -e -t demo");
  size_t at = colours.find("Линия 003");
  ASSERT_NE(at, std::string::npos) << colours;
  std::string line = colours.substr(colours.rfind('\n', at) + 1);
  line = line.substr(0, line.find('\n'));
  size_t blue = line.find("44m"), cyan = line.find("46m");
  EXPECT_NE(blue, std::string::npos) << line;
  EXPECT_NE(cyan, std::string::npos) << line;
  EXPECT_LT(blue, cyan) << line;

  run(tmux() + "send-keys -t demo Escape");
  text = pane_with("Окно направлений", false);
  EXPECT_EQ(text.find("Окно направлений"), std::string::npos) << text;
  EXPECT_NE(text.find("║ Линия 002  направление 002           ║"), std::string::npos) << text;

  run(tmux() + "send-keys -t demo q");
  for (int k = 0; k < 40 && run(tmux() + "has-session -t demo 2>&1").empty(); ++k)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(run(tmux() + "has-session -t demo 2>&1").empty()) << "the demo did not end on q";
}

// A terminal below 80 x 25 gets a notice instead of a cut screen, and the
// whole screen comes back once it has grown.
TEST_F(Tmux, SmallTerminalShowsANoticeUntilItGrows) {
  if (!start(60, 20)) GTEST_SKIP() << "tmux or tools/wndemo is missing";
  std::string text = pane_with("80x25");
  EXPECT_NE(text.find("Нужен терминал не меньше 80x25 (сейчас 60x20)"), std::string::npos) << text;
  EXPECT_EQ(text.find("Линия"), std::string::npos) << text;
  run(tmux() + "resize-window -t demo -x 80 -y 25");
  text = pane_with("Окно направлений");
  EXPECT_NE(text.find("│            Окно направлений"), std::string::npos) << text;
  EXPECT_EQ(text.find("80x25"), std::string::npos) << text;
}

}  // namespace
