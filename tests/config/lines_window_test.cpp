// The lines window in the whole program (headless, simulated clock, the demo
// centre): its rows in each detail view, the digit jump and the moves of
// the cursor (the line under it read back from the parameter editor, which
// Enter opens on it), the speeds of F7 and the timings of F10.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "platform/cp866.h"
#include "support/centre.h"
#include "support/ports.h"
#include "support/telegraph.h"
#include "tables/desln.h"

using namespace zuvtest;

namespace {

CentreOptions demo(std::vector<Key> keys) {
  CentreOptions o = demo_centre();
  o.stop_when = settled();
  o.start = "2026-12-21 00:00:05";
  o.keys = std::move(keys);
  return o;
}

std::string row(const std::string& screen, int n) {
  size_t at = 0;
  for (int k = 0; k < n && at != std::string::npos; ++k) at = screen.find('\n', at) + 1;
  return screen.substr(at, screen.find('\n', at) - at);
}

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// Every file of the centre's directory that holds the text (CP866).
bool some_file_has(const std::string& dir, const std::string& utf8) {
  const std::string want = cp866::from_utf8(utf8);
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    const std::string s((std::istreambuf_iterator<char>(in)), {});
    if (s.find(want) != std::string::npos) return true;
  }
  return false;
}

TEST(LinesWindow, RowsOfEachDetailView) {
  struct Case {
    std::vector<Key> keys;
    int row;
    const char* text;
  } const cases[] = {
      {{ctrl_f(3)}, 2, "═Л И Н И И   З У В═"},
      {{ctrl_f(3)}, 4, "║ Лин  Ст Направление     Опер.номер Скр Смена Ц.пр  Ц.прд    Тип   Состояние"},
      {{ctrl_f(3)}, 6, "║  000:KC ОПЕРАТОРЫ       100010/01  050 0000  0000  0000     ГОС   "},
      {{ctrl_f(3)}, 10, "║  004:KC МАГИСТРАЛЬ 200  200012/01  050 0000  0000  0000     МАГ   "},
      {{ctrl_f(3)}, 15, "║  009:АТ АБОНЕНТЫ СКК    100022/01  050 0000  0000  0000     АБА   "},
      {{ctrl_f(3)}, 18, "║  012:KC ТЕЛЕФОННОЕ      100016/01  050 0000  0000  0000     ОПТ   "},
      {{ctrl_f(3)}, 19, "║  013:KC ИНДЕКСАЦИЯ      100017/01  050 0000  0000  0000     ВИТ   "},
      {{ctrl_f(3)}, 20, "║  014:                              000 0000  0000  0000     РЗ    РЗ"},
      {{ctrl_f(3), ch('\t')}, 4, "Скр Смена С.пр  С.прд    Тип"},
      {{ctrl_f(3), ch('\t'), ch('\t')}, 4, "Скр Автоответ            Тип"},
      {{ctrl_f(3), fkey(4), fkey(4), fkey(4)}, 4, "Скр Смена Ц.пр  Ц.прд    Тип"},
  };
  for (const Case& c : cases) {
    CentreResult r = run_centre(demo(c.keys));
    EXPECT_TRUE(has(row(r.screen, c.row), c.text)) << c.text << "\n" << r.screen;
  }
}

TEST(LinesWindow, DigitsArrowsAndRightMoveTheCursor) {
  struct Case {
    std::vector<Key> keys;  // after Ctrl-F3; Enter then opens the editor on the cursor line
    const char* line;       // the editor's heading
    int first_row_line;     // the line on the list's first row (screen row 6), -1 not checked
  } const cases[] = {
      {{}, "Линия 000/01", 0},
      {{ch('1'), ch('5')}, "Линия 015/00", 8},   // kept inside the last page
      {{ch('2'), ch('5')}, "Линия 005/02", 5},   // 25 is no line: 5 anew
      {{ch('3')}, "Линия 003/02", 3},
      {{Key{80, 0, 0}, Key{80, 0, 0}}, "Линия 002/01", 0},
      {{ch('1'), Key{77, 0, 0}}, "Линия 000/01", 0},  // Right from the last of the direction
      {{ch('1'), ch('2'), Key{77, 0, 0}}, "Линия 012/01", 8},  // the only line of its direction stays
      {{Key{79, 0, 0}}, "Линия 023/00", 8},
      {{Key{81, 0, 0}, Key{71, 0, 0}}, "Линия 000/01", 0},
  };
  for (const Case& c : cases) {
    std::vector<Key> keys{ctrl_f(3)};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    CentreResult first = run_centre(demo(keys));
    if (c.first_row_line >= 0) {
      char t[8];
      std::snprintf(t, sizeof t, " %03d:", c.first_row_line);
      EXPECT_TRUE(has(row(first.screen, 6), t)) << c.line << "\n" << first.screen;
    }
    keys.push_back(enter());
    CentreOptions o = demo(keys);
    o.later = {{[] { return has(screen_text(), "Enter-модиф"); }, {}}};
    CentreResult r = run_centre(o);
    ASSERT_EQ(r.screens_then.size(), 1u) << c.line << "\n" << r.screen;
    EXPECT_TRUE(has(row(r.screens_then[0], 4), c.line)) << c.line << "\n" << r.screens_then[0];
  }
  // The line watched in the information window is the first row.
  CentreResult r = run_centre(demo({ch('6'), ctrl_f(3)}));
  EXPECT_TRUE(has(row(r.screen, 6), " 006:KC ОБРАБОТКА")) << r.screen;
}

TEST(LinesWindow, F7TakesOnlyTheSpeedsOfTheLinesAndLogsTheChange) {
  // 300 is no speed: message 511, the speed stays.
  CentreOptions no = demo({ctrl_f(3), ch('2'), fkey(7), ch('3'), ch('0'), ch('0'), enter()});
  no.later = {{[] { return has(screen_text(), "Допустимые скорости"); }, {}}};
  CentreResult refused = run_centre(no);
  ASSERT_EQ(refused.screens_then.size(), 1u) << refused.screen;
  EXPECT_TRUE(has(refused.screens_then[0], "Допустимые скорости: 0, 50, 100, 200, 400, 800")) << refused.screen;
  EXPECT_TRUE(has(row(refused.screen, 6), "100011/01  050")) << refused.screen;
  EXPECT_FALSE(has(row(refused.screen, 1), "S  Р")) << refused.screen;
  // 100: the row, the configuration-changed mark and the protocol line
  // with the old speed.
  CentreOptions o = demo({ctrl_f(3), ch('2'), fkey(7), ch('1'), ch('0'), ch('0'), enter()});
  o.keep_dir = true;
  CentreResult r = run_centre(o);
  EXPECT_TRUE(has(row(r.screen, 6), "100011/01  100")) << r.screen;
  EXPECT_TRUE(has(row(r.screen, 1), "S  Р")) << r.screen;
  EXPECT_TRUE(some_file_has(r.dir, "УСТАНОВЛЕНА СКОРОСТЬ ОБМЕНА ПО ЛИНИИ: ЛН:002 100/050БОД"));
  std::filesystem::remove_all(r.dir);
}

TEST(LinesWindow, F2AndF3CorrectTheCentreCountersInTheirViewOnly) {
  struct Case {
    std::vector<Key> keys;  // after Ctrl-F3 and line 2
    const char* row;        // the list's first row
    bool logged;
  } const cases[] = {
      {{fkey(2), ch('0'), ch('0'), ch('1'), ch('7'), enter()}, "100011/01  050 0000  0017  0000", true},
      {{fkey(3), ch('4'), ch('2'), ch(' '), ch(' '), enter()}, "100011/01  050 0000  0000  0042", false},
      // In view 2 F2 opens nothing: the digits after it jump to line 17.
      {{ch('\t'), fkey(2), ch('1'), ch('7'), enter()}, " 008:KC ОТДЕЛЕНИЕ 2", false},
  };
  for (const Case& c : cases) {
    std::vector<Key> keys{ctrl_f(3), ch('2')};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    CentreOptions o = demo(keys);
    o.keep_dir = true;
    CentreResult r = run_centre(o);
    EXPECT_TRUE(has(row(r.screen, 6), c.row)) << c.row << "\n" << r.screen;
    EXPECT_EQ(some_file_has(r.dir, "ЗАМЕНА Ц.СЧЕТЧИКА ПО ПРИЕМУ: ЛН:002  0000 НА 0017"), c.logged) << c.row;
    std::filesystem::remove_all(r.dir);
  }
}

TEST(LinesWindow, F10LeavesALineWithDefaultTimingsWithoutARecord) {
  CentreOptions o = demo({ctrl_f(3), ch('2'), fkey(10)});
  o.stop_when = nullptr;
  bool editing = false, kept = true;
  o.later = {
      {[&] {
         if (!has(screen_text(), "Паpаметpы пpотокола")) return false;
         editing = TABLIN[2].pParProt != nullptr;
         return true;
       },
       {enter()}},
      {[&] {
         if (has(screen_text(), "Паpаметpы пpотокола")) return false;
         kept = TABLIN[2].pParProt != nullptr;
         return true;
       },
       {ctrl_f(10), ch('Y')}},
  };
  CentreResult r = run_centre_here(o);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(editing) << "the editor works on a record of the line's own";
  EXPECT_FALSE(kept) << "defaults only: the record is given back";
}

TEST(LinesWindow, RTakesALineIntoTheReserveAndATracesItIntoTheCentresDirectory) {
  // Line 2 is not blocked: both questions answered yes.
  CentreOptions o = demo({ctrl_f(3), ch('3'), ch('a'), ch('Y'), ch('2'), ch('R'), ch('Y'), ch('Y')});
  o.keep_dir = true;
  CentreResult r = run_centre(o);
  EXPECT_TRUE(has(row(r.screen, 6), " 002:                              000 0000  0000  0000     РЗ    РЗ")) << r.screen;
  EXPECT_TRUE(has(row(r.screen, 7), "+003:KC ОТДЕЛЕНИЕ 1     100011/02  050")) << r.screen;
  EXPECT_TRUE(some_file_has(r.dir, " ЛИНИЯ 002 100011/01 ОТКЛЮЧЕНА ОТ НАП. 011 ПЕРЕВ. В РЕЗЕРВ"));
  EXPECT_TRUE(some_file_has(r.dir, " СЧЕТЧИКИ:  Ц.ПР-000 Ц.ПРД-000 С.ПР-0000 С.ПРД-0000"));
  std::ifstream trace(r.dir + "/LINE000.LOG", std::ios::binary);
  const std::string t((std::istreambuf_iterator<char>(trace)), {});
  EXPECT_TRUE(has(cp866::to_utf8(t), "Начало протокола по линии 003/050 100011/02 ОДП ОТДЕЛЕНИЕ 1")) << cp866::to_utf8(t);
  std::filesystem::remove_all(r.dir);
}

// The speed goes to the line's board: the channel's speed letter and its
// break mode, then the break mode to the line ("A", "S", "S" for 100 baud
// on a line that cannot be broken into), which a raw far end hears.
TEST(LinesWindow, F7SendsTheSpeedToTheLinesBoard) {
  CentreOptions o = demo({});
  o.stop_when = nullptr;
  const int base = free_tcp_ports(24);
  o.env.push_back({"ZUV_EMULATOR_PORT_BASE", std::to_string(base)});
  o.env.push_back({"ZUV_EMULATOR_FAR", "raw"});
  FarEnd far;
  bool dialled = false;
  int speed = -1, ticks = 0;
  // Steps counted in ticks of the centre's pump: the board takes the call
  // on a later tick than the dial, and the loopback socket may hold a byte
  // for a while on a busy host.
  o.later = {
      {[&] {
         if (START_ZUV) return false;
         dialled = far.dial(base + 12);
         return true;
       },
       {}},
      {[&] { return ++ticks > 40; }, {ctrl_f(3), ch('1'), ch('2'), fkey(7), ch('1'), ch('0'), ch('0'), enter()}},
      {[&] {
         speed = TABLIN[12].bod;
         return (speed == 100 && far.heard().find("ASS") != std::string::npos) || ++ticks > 2000;
       },
       {ctrl_f(10), ch('Y')}},
  };
  CentreResult r = run_centre_here(o);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(dialled);
  EXPECT_EQ(speed, 100);
  EXPECT_NE(far.heard().find("ASS"), std::string::npos) << far.heard() << r.output;
}

}  // namespace
