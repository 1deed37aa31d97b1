// The centre information window in the whole program (headless, simulated
// clock, the demo centre): counts by line kind, the archive panels with
// their figures and the panels of absent rooms without, the key line per
// shift state, the command menu's
// password and the date kept across a restart; and the watched-line keys and
// the number entry on tables of 7, 100 and 500 lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "console/kb.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "operator/zuv_inf.h"
#include "support/centre.h"
#include "tables/desln.h"
#include "tables/linetrace.h"
#include "titlebar/cells.h"

using namespace zuvtest;

namespace {

CentreOptions demo() {
  CentreOptions o = demo_centre();
  o.stop_when = settled();  // the keys have done their work: SIGTERM
  o.start = "2026-12-21 00:00:05";  // the simulated clock runs fast: stay within the day
  return o;
}

std::string row(const std::string& screen, int n) {
  size_t at = 0;
  for (int k = 0; k < n && at != std::string::npos; ++k) at = screen.find('\n', at) + 1;
  return screen.substr(at, screen.find('\n', at) - at);
}

bool has(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }

TEST(InfoWindow, DemoCentreShowsItsLinesAndItsArchive) {
  // A minute and more of the centre's clock: the store's minute check has
  // put the lines outside their working period in their state, and the
  // protocol printer has started.
  CentreOptions o = demo();
  o.stop_when = settled(65000);
  CentreResult r = run_centre(o);
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string& s = r.screen;
  EXPECT_TRUE(has(row(s, 3), "Количество линий 024: ПК  ПТ  ОВТ ИHД КСС ДИС СБР МАГ АБН КМГ МГА РЕЗ ОСТ")) << s;
  // 5 operator and office lines (the second office on line 8), the
  // telephone office (line 12), 1 processing place, the indexing
  // workstation (line 13), 2 trunks, 6 exchange subscriber lines (4 AT
  // offices and 2 of the centre's own exchange), 1 trunk to another circuit
  // exchange, 2 subscriber-telegraph trunks, the protocol printer, the
  // archive line and 3 free lines: 24 in all.
  EXPECT_TRUE(has(row(s, 4), "005 001 001 001 000 000 000 002 006 001 002 003 002")) << s;
  EXPECT_TRUE(has(row(s, 6), "│ 000 01/000           02/016           03/032           04/048")) << s;
  // 24 lines, clock, console, in the states the context file restores: the
  // office lines blocked (a, the telephone office's too), those of direction 011 outside its working
  // period from 08:00 (t), the processing place, the protocol printer and
  // the subscriber-telegraph trunks working (0x16), the free lines in
  // reserve (.), the workstation waiting for its link (a), the archive line of line 22 stopped until the operator
  // starts it (d); the trunks, whose partner centre never answers, restoring
  // (√), or blocked after a quarter of an hour of it (d); the exchange's
  // lines (9 to 11 and 16 to 19), whose far ends confirm no clear, restoring (√) once
  // their first clear went unconfirmed; the operator position of line 0,
  // which has no call signalling, is put to work by its first poll after a
  // minute: how far the simulated clock has run when the screen is taken
  // depends on the host.
  const std::string map = row(s, 8);
  bool found = false;
  for (const char* position : {"a", "\x16"})
    for (const char* trunks : {"√√", "dd"})
      for (const char* subscribers : {"√√√√", "\x16\x16\x16\x16"})
        for (const char* exchange : {"√√√", "\x16\x16\x16"})
          found = found || has(map, (std::string("│ 000 ") + position + "att" + trunks + "\x16\x16" "a" + exchange +
                                        "aa.. " + subscribers + "\x16\x16" "d.TF").c_str());
  EXPECT_TRUE(found) << s;
  EXPECT_TRUE(has(row(s, 16), "│ 512")) << s;
  // The busy alarm of the exchange's directions, none of whose lines is
  // idle while they restore, may stand beside the name.
  bool named = has(row(s, 1), "ДЕМОНСТРАЦИОН v9.8       21.12.2026");
  for (const char* busy : {":001", ":002", ":003"})
    named = named || has(row(s, 1), (std::string("ДЕМОНСТРАЦИОН v9.8 ") + busy + "  21.12.2026").c_str());
  EXPECT_TRUE(named) << s;
  // The archive of 1,000 slots is empty; the exchange has no call in
  // progress. The current long-term archive file was never prepared: its
  // 65535 records make it look full.
  EXPECT_TRUE(has(row(s, 18), "Очередь:00000 Мод:00000   Тек Архив   :Всего  В оч. Мод.  Обраб Сброс Дарх")) << s;
  EXPECT_TRUE(has(row(s, 19), "Пpоиз.: 00.0  00.0 :000   001000      :00000  00000 00000 00000 00000 65535")) << s;
  EXPECT_TRUE(has(row(s, 20), "Свободно:пасп.-100% текст-100%")) << s;
  EXPECT_TRUE(has(row(s, 21), "Ун:00000001  000001       C:")) << s;
}

// A centre of 1,022 lines: the map holds the first 576; the lines beyond it
// have no cell, so the map's frame, the panels below it and the key line
// read as they do with the demo's 24 lines.
TEST(InfoWindow, LinesBeyondTheMapLeaveThePanelsAlone) {
  auto panels = [](CentreOptions o) {
    o.later = {{[] { return START_ZUV == 0 && WORK_SEC >= 5; }, {ctrl_f(10), ch('Y')}}};
    o.timeout_s = 60;
    CentreResult r = run_centre(o);
    EXPECT_EQ(r.status, 0) << r.output;
    std::string rows;
    for (int n = 17; n <= 23 && !r.screens_then.empty(); ++n) rows += row(r.screens_then[0], n) + "\n";
    for (char& c : rows)
      if (c >= '0' && c <= '9') c = '9';  // free space and memory differ from run to run
    for (size_t at; (at = rows.find("▐")) != std::string::npos;) rows.replace(at, std::strlen("▐"), " ");
    return rows;  // the work bar blinks: whether it shows depends on the second
  };
  const std::string at_24 = panels(demo());
  CentreOptions big = demo();
  std::string hard, ports;
  const unsigned io[8] = {0x3F8, 0x2F8, 0x3E8, 0x2E8, 0x100, 0x108, 0x110, 0x118};
  for (int b = 0; b < 8; ++b) {
    char line[128];
    std::snprintf(line, sizeof line, "%02d T ZUV\r\n", b);
    hard += line;
    std::snprintf(line, sizeof line, "M board%d 115200   8    1    N    1 %03X    04  %03d  000 0000\r\n", b,
                  io[b], b < 7 ? 128 : 1022 - 7 * 128);
    ports += line;
  }
  big.files = {{"HARD.CFG", hard}, {"CONFRS.CFG", ports}};
  const std::string at_1022 = panels(big);
  ASSERT_FALSE(at_24.empty());
  EXPECT_EQ(at_1022, at_24);
}

TEST(InfoWindow, TypedNumberAndArrowsMoveTheWatchedLine) {
  struct Case {
    std::vector<Key> keys;
    const char* header;  // row 6: watched line and group heads
    const char* type;    // row 7: its line type
  } const cases[] = {
      {{ch('1'), ch('7'), Key{77, 0, 0}, Key{77, 0, 0}, Key{77, 0, 0}}, "│ 020 01/000", "│ МГА 0123"},
      {{ch('5'), Key{79, 0, 0}}, "│ 025 01/000", "│     0123"},      // End: the last slot of the table
      {{ch('9'), ch('9')}, "│ 009 01/000", "│ АБА 0123"},           // 99 is no line: 9 anew
      {{Key{75, 0, 0}}, "│ 025 01/000", "│     0123"},               // Left from 0: the console slot
      {{ch('1'), Key{71, 0, 0}}, "│ 000 01/000", "│     0123"},    // line 0 shows no type
  };
  for (const Case& c : cases) {
    CentreOptions o = demo();
    o.keys = c.keys;
    CentreResult r = run_centre(o);
    EXPECT_TRUE(has(row(r.screen, 6), c.header)) << r.screen;
    EXPECT_TRUE(has(row(r.screen, 7), c.type)) << r.screen;
  }
}

TEST(InfoWindow, KeyLineFollowsTheShiftState) {
  struct Case {
    const char* what;
    Key key;
    const char* line;
  } const cases[] = {
      // Each line whole, to its last column (Ctrl+Shift with its item 5 as
      // wide as the others).
      {"Ctrl", {255, 4, 4}, "║ 1-Инф   ║ 2-Инапp ║ 3-Линии ║ 4-Hапp. ║ 5-Паp.  ║ 6-Таpиф ║ 7-Схема ║ 10-Вых ║"},
      {"Ctrl+Shift", {255, 4, 6}, "║ 1-File  ║ 2-Macro ║ 3-Тарх  ║ 4-Инд.  ║ 5-      ║ 6-      ║ 7-      ║ 10-    ║"},
      {"Alt", {255, 8, 8}, "║ 1-Пеpехв║ 2-Архив ║ 3-Очер. ║ 4-Р В К ║ 5-Cтат ║ 6-Поиск ║ 7-АбЗУВ  ║ 8-Тест ║"},
      {"Alt+Shift", {255, 8, 10}, "║ 1-Пар.  ║ 2-Перег ║ 3-      ║ 4-      ║ 5-      ║ 6-      ║ 7-Асу   ║ 10-    ║"},
      {"released", {255, 0, 0}, "     CTRL или ALT - вход в меню"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CentreOptions o = demo();
    o.keys = {Key{255, 4, 4}, c.key};
    CentreResult r = run_centre(o);
    EXPECT_EQ(row(r.screen, 23), c.line) << r.screen;
    EXPECT_TRUE(has(r.screen, "Количество линий 024")) << r.screen;  // still window 0
  }
}

// While the help of the first window is open, the work bar (column 77,
// rows 5 to 17, blinking every second) keeps off it, in both its phases.
TEST(InfoWindow, TheWorkBarKeepsOffTheHelpWindow) {
  CentreOptions o = demo();
  o.keys = {fkey(1)};
  o.later = {{[] { return START_ZUV == 0 && WORK_SEC >= 4; }, {}},
             {[] { return WORK_SEC >= 5; }, {}},
             {[] { return WORK_SEC >= 6; }, {esc(), ctrl_f(10), ch('Y')}}};
  o.timeout_s = 20;
  CentreResult r = run_centre(o);
  EXPECT_FALSE(r.timed_out);
  ASSERT_EQ(r.screens_then.size(), 3u);
  for (int k = 0; k < 2; ++k) {
    const std::string& s = r.screens_then[k];
    EXPECT_TRUE(has(row(s, 5), "┌")) << "the help window is open: " << s;
    for (int n = 5; n <= 17; ++n) EXPECT_FALSE(has(row(s, n), "▐")) << "row " << n << ": " << s;
  }
}

// The configuration password of the command menu: only six keys set it,
// and while it is set the operator's exit is refused.
TEST(InfoWindow, PasswordOfSixKeysGuardsTheExitUntilRemoved) {
  auto item = [](std::vector<Key>& k, int n, const char* typed) {
    k.push_back(Key{71, 0, 0});  // Home: the first item
    for (int i = 0; i < n; ++i) k.push_back(Key{80, 0, 0});  // Down
    k.push_back(enter());
    for (; *typed; ++typed) k.push_back(ch(*typed));
    k.push_back(enter());
  };
  struct Case {
    const char* what;
    std::vector<std::pair<int, const char*>> items;  // menu item, typed keys
    bool guarded;
  } const cases[] = {
      {"five keys are refused", {{9, "12345"}}, false},
      {"six keys set it", {{9, "123456"}}, true},
      {"a wrong password does not remove it", {{9, "123456"}, {10, "654321"}}, true},
      {"the same six keys remove it", {{9, "123456"}, {10, "123456"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CentreOptions o = demo();
    o.keys = {enter()};  // the command menu
    for (auto& [n, typed] : c.items) {
      item(o.keys, n, typed);
      o.keys.push_back(ch('x'));  // answers an error message, if any; refused in the menu
    }
    o.keys.push_back(esc());  // leaves the menu
    o.keys.push_back(ctrl_f(10));
    o.keys.push_back(ch('Y'));
    o.keys.push_back(ch('N'));  // answers "protected by the password"
    CentreResult r = run_centre(o);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(r.timed_out) << r.screen;
    EXPECT_EQ(r.stopped, c.guarded) << r.screen;
    if (c.guarded) {
      EXPECT_TRUE(has(r.screen, "Количество линий 024")) << r.screen;
    }
  }
}

// The password asked again to remove it is typed without echo: nothing of
// it shows in its field (setting it shows stars).
TEST(InfoWindow, ThePasswordToRemoveIsTypedWithoutEcho) {
  CentreOptions o = demo();
  o.keys = {enter(), Key{71, 0, 0}};  // the command menu, its first item
  for (int i = 0; i < 9; ++i) o.keys.push_back(Key{80, 0, 0});
  o.keys.push_back(enter());  // item 9: set the password
  for (char c : std::string("123456")) o.keys.push_back(ch(c));
  o.keys.push_back(enter());
  o.keys.push_back(Key{80, 0, 0});  // item 10: remove it
  o.keys.push_back(enter());
  for (char c : std::string("123")) o.keys.push_back(ch(c));
  // Half-way through the field: the screen; then the rest of the password
  // removes it, and the exit ends the run.
  o.later = {{[] { return START_ZUV == 0 && WORK_SEC >= 10; },
              {ch('4'), ch('5'), ch('6'), enter(), esc(), ctrl_f(10), ch('Y')}}};
  o.timeout_s = 20;
  CentreResult r = run_centre(o);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.timed_out) << "the password was removed: the exit is not guarded";
  ASSERT_EQ(r.screens_then.size(), 1u);
  const std::string& s = r.screens_then[0];
  size_t at = s.find("Снять пароль на модификацию конфигур");
  ASSERT_NE(at, std::string::npos) << s;
  EXPECT_EQ(s.substr(at, s.find('\n', at) - at).find('*'), std::string::npos) << s;
  EXPECT_NE(s.find("******"), std::string::npos) << "the password set shows on item 9: " << s;
}

// The operator's date holds across a restart in the file the README names,
// and deleting that file, as the README says, gives the host's date back.
TEST(InfoWindow, DateSetByTheOperatorHoldsAcrossARestart) {
  std::ifstream in(ZUV_SOURCE_DIR "/README.md");
  std::string readme((std::istreambuf_iterator<char>(in)), {});
  for (char& c : readme)
    if (c == '\n') c = ' ';
  const std::string kept = "offset from the host's clock in `";
  size_t at = readme.find(kept);
  ASSERT_NE(at, std::string::npos) << "the README says where the operator's date is kept";
  at += kept.size();
  const std::string name = readme.substr(at, readme.find('`', at) - at);
  EXPECT_NE(readme.find("delete `" + name + "`"), std::string::npos) << "and how to drop it";

  // Midday: the seconds the runs take cannot carry the date over midnight.
  auto midday = [] {
    CentreOptions o = demo();
    o.start = "2026-12-21 12:00:00";
    return o;
  };
  CentreOptions o = midday();
  o.keys = {fkey(9), ch('2'), ch('5'), enter()};
  o.keep_dir = true;
  CentreResult r = run_centre(o);
  EXPECT_TRUE(has(row(r.screen, 1), "25.12.2026")) << r.screen;
  std::string ofs;
  {
    FILE* f = std::fopen((r.dir + "/" + name).c_str(), "rb");
    ASSERT_NE(f, nullptr) << name;
    char buf[32] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    ofs.assign(buf, n);
  }
  std::filesystem::remove_all(r.dir);
  CentreOptions again = midday();
  again.files = {{name, ofs}};
  CentreResult r2 = run_centre(again);
  EXPECT_TRUE(has(row(r2.screen, 1), "25.12.2026")) << r2.screen;
  CentreResult r3 = run_centre(midday());  // the file deleted
  EXPECT_TRUE(has(row(r3.screen, 1), "21.12.2026")) << r3.screen;
}

// Watched-line keys and the number entry on the window's own state.
class Watch : public ::testing::Test {
 protected:
  void SetUp() override { zuv_reset(); }
  void TearDown() override { zuv_reset(); }
  void lines(int n) {
    QLINES = uint16_t(n);
    QLINES_TOTAL = uint16_t(n + 2);
  }
  void at(int line) {
    PR_PEREX = int16_t(line);
    cur_vob = int16_t(line / 64);
    cur_lin = int16_t(line % 64);
  }
  int watched() const { return cur_vob * 64 + cur_lin; }
};

TEST_F(Watch, MovementKeysWrapWithinTheGroupsOfTheTable) {
  struct Case {
    int total;  // QLINES_TOTAL
    int from;
    uint16_t key;
    int to;
  } const cases[] = {
      {100, 64, SC_LEFT, 99},  {100, 64, SC_END, 99},  {100, 99, SC_RIGHT, 64},
      {100, 0, SC_LEFT, 63},   {100, 63, SC_RIGHT, 0}, {100, 70, SC_HOME, 64},
      {100, 5, SC_PGUP, 53},   {100, 60, SC_PGDN, 12}, {100, 90, SC_PGDN, 99},
      {100, 10, SC_UP, 74},    {100, 50, SC_UP, 50},   {100, 70, SC_UP, 6},
      {100, 10, SC_DOWN, 74},  {100, 50, SC_DOWN, 50}, {100, 74, SC_DOWN, 10},
      {700, 520, SC_DOWN, 8},  {700, 8, SC_UP, 520},  // nine rows at most
  };
  for (const Case& c : cases) {
    lines(c.total - 2);
    at(c.from);
    inf_move(c.key);
    EXPECT_EQ(watched(), c.to) << c.total << " lines+2, from " << c.from << " key " << c.key;
    if (c.to < QLINES) {
      EXPECT_EQ(PR_PEREX, c.to);
    }
  }
  // With no line watched the arrows start from line 0.
  lines(98);
  PR_PEREX = -1;
  cur_vob = 1;
  cur_lin = 5;
  inf_move(SC_RIGHT);
  EXPECT_EQ(watched(), 1);
  EXPECT_EQ(PR_PEREX, 1);
}

TEST_F(Watch, NumberEntryWatchesEachPrefixBelowTheLineCount) {
  struct Case {
    int qlines;
    const char* typed;  // digits; R, L: Right, Left; H, E: Home, End
    std::vector<int> watched;  // after each key
  } const cases[] = {
      {7, "95", {-1, 5}},             // 9 is dropped
      {7, "53", {5, 3}},              // 53 is too big: 3 starts anew
      {500, "1234", {1, 12, 123, 4}}, // a fourth digit starts a new number
      {500, "77", {7, 77}},
      {500, "6", {6}},
      {500, "1R2", {1, 2, 12}},       // an arrow keeps the number typed so far
      {500, "3L4", {3, 2, 34}},
      {500, "1H2", {1, 0, 2}},        // Home and End clear it
      {500, "1E2", {1, 63, 2}},
  };
  for (const Case& c : cases) {
    lines(c.qlines);
    at(0);
    PR_PEREX = -1;
    inf_move(SC_HOME);  // clears the entry
    PR_PEREX = -1;
    for (size_t k = 0; c.typed[k]; ++k) {
      switch (c.typed[k]) {
        case 'R': inf_move(SC_RIGHT); break;
        case 'L': inf_move(SC_LEFT); break;
        case 'H': inf_move(SC_HOME); break;
        case 'E': inf_move(SC_END); break;
        default: inf_digit(c.typed[k]); break;
      }
      EXPECT_EQ(PR_PEREX, c.watched[k]) << c.typed << " digit " << k;
    }
  }
}

}  // namespace
