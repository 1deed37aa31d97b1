// The macro files window (Shift-Ctrl-F2) on the whole program: the macro
// directory's files sorted in the grid, the keys that move and refuse, a
// file started from it and the refusal while one plays, an empty directory
// and one with more files than the grid holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "support/centre.h"
#include "super/macro.h"

using namespace zuvtest;

namespace {

const Key RIGHT{77, 0, 0}, DOWN{80, 0, 0};

bool has(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }

CentreOptions window_centre(std::vector<std::pair<std::string, std::string>> files) {
  CentreOptions o = demo_centre();
  o.files = std::move(files);
  o.keys = {ctrl_f(2, true)};
  o.timeout_s = 30;
  return o;
}

}  // namespace

// A, B, the demo's LINES and an eight-letter name sorted whatever the
// directory's order, a file of another extension left out; Esc sounds and leaves the window;
// the eight-letter file is started and plays after the window; Enter while
// it plays is refused with message 93.
TEST(MacroWindow, ListsSortedStartsAFileAndRefusesASecond) {
  CentreOptions o = window_centre({{"MACRO/LONGNAME.MAC", "_CB_ _PS9_ _PS9_ <CTF3>\r\n"},
                                   {"MACRO/B.MAC", "_CB_ <F1>\r\n"},
                                   {"MACRO/A.MAC", "_CB_ <F1>\r\n"},
                                   {"MACRO/NOTE.TXT", "_CB_ <F1>\r\n"}});
  o.later = {{[] { return has(screen_text(), "LONGNAME"); }, {esc(), RIGHT, RIGHT, RIGHT, enter()}},
             {[] { return F_MACRO > 0; }, {enter()}},
             {[] { return has(screen_text(), "Макрофайл уже выполняется"); }, {ch(' ')}}};
  o.stop_when = [] { return has(screen_text(), "Л И Н И И"); };
  CentreResult r = run_centre(o);
  ASSERT_EQ(r.screens_then.size(), 3u) << r.screen;
  EXPECT_TRUE(has(r.screens_then[0], "A          B          LINES      LONGNAME")) << r.screens_then[0];
  EXPECT_FALSE(has(r.screens_then[0], "NOTE")) << r.screens_then[0];
  EXPECT_TRUE(has(r.screens_then[1], "          LONGNAME       ║")) << r.screens_then[1];  // the name being played, top line
  EXPECT_TRUE(has(r.screen, "Л И Н И И")) << r.screen;                    // the file played on
}

// An empty directory: the cursor does not move, and Enter names the path
// the directory and ".mac" make.
TEST(MacroWindow, AnEmptyDirectoryHasNothingToStart) {
  CentreOptions o = window_centre({});
  o.later = {{[] { return has(screen_text(), "Нет макрофайла"); }, {ch(' ')}}};
  o.keys.insert(o.keys.end(), {RIGHT, DOWN, enter()});
  o.stop_when = settled(2000);
  CentreResult r = run_centre(o);
  ASSERT_EQ(r.screens_then.size(), 1u) << r.screen;
  EXPECT_TRUE(has(r.screens_then[0], "Нет макрофайла MACRO\\.mac")) << r.screens_then[0];
  EXPECT_EQ(F_MACRO, 0);
}

// 130 files and the demo's one: the grid holds 119 of them, seven to a
// row on 17 rows.
TEST(MacroWindow, TheGridHoldsOneHundredNineteenNames) {
  std::vector<std::pair<std::string, std::string>> files;
  for (int k = 0; k < 130; ++k) {
    char n[32];
    std::snprintf(n, sizeof n, "MACRO/M%03d.MAC", k);
    files.push_back({n, "_CB_ <F1>\r\n"});
  }
  CentreOptions o = window_centre(files);
  o.stop_when = settled(2000);
  CentreResult r = run_centre(o);
  // The grid's rows are screen rows 5 to 21, the window's last.
  std::istringstream rows(r.screen);
  std::string row;
  int names = 0;
  for (int n = 0; std::getline(rows, row); ++n) {
    if (n < 5 || n > 21) continue;
    std::istringstream cells(row);
    for (std::string cell; cells >> cell;)
      if (cell != "║") ++names;
  }
  EXPECT_EQ(names, 119) << r.screen;
}
