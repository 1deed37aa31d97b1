// The schemes window in the whole program (headless, simulated clock, the
// demo centre with its schemes file): the list and the members, the
// insertion in index order with its refusals, the removal of the member
// under the cursor, the creation and deletion of schemes marking the
// configuration changed; and the window's edits saved by its F2 and by the
// configuration save, found again by a centre started anew on the data.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "operator/window_cases.h"

using namespace zuvtest;

namespace {

const Key INS{82, 0, 0}, DEL{83, 0, 0}, LEFT{75, 0, 0}, RIGHT{77, 0, 0}, DOWN{80, 0, 0};

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

// The list's first row is screen row 5, its total on row 22; the members'
// title on row 3; the title bar's changed mark "S" on row 1.
TEST(SchemesWindow, ListMembersAndChanges) {
  run_window_cases(ctrl_f(7), {
      {"the demo's two", {}, {{5, "001 002"}, {22, "С х е м ы    З У В: 002"}}},
      {"Enter opens a scheme on its last member", {enter()},
       {{3, "С х е м а 001 (Текущий индекс: O:100201:01 )"}, {5, "O:100101:01  O:100201:01"}}},
      {"Right past the last scheme goes to the first", {RIGHT, RIGHT, enter()}, {{3, "С х е м а 001"}}},
      {"Ins places new members in index order and marks the configuration changed",
       typing({enter(), INS}, "100102\r\r03\r") + std::vector<Key>{DOWN, enter(), esc()},
       {{5, "O:100101:01  O:100102:03p O:100201:01"}, {1, "S  Р В К"}}},
      {"an index no direction takes is refused", typing({enter(), INS}, "900001\rA\r"),
       {{11, "Несуществующий индекс"}}},
      {"a member the scheme holds is refused", typing({enter(), INS}, "100201\r\r"),
       {{11, "Индекс уже подключен к схеме"}}},
      {"the copies stop at 98", typing({enter(), INS}, "100102\r\r99\r"), {{11, "Неверное число копий (1..98)"}}},
      {"Enter modifies the member under the cursor in place", typing({enter(), LEFT}, "\r100102\r\r05\r\r"),
       {{5, "O:100102:05  O:100201:01"}, {1, "S  Р В К"}}},
      {"Del removes the member under the cursor, not the first of its index",
       typing({RIGHT, enter(), LEFT, DEL}, "Y"), {{5, "O:100201:01p O:200123:02 "}, {1, "S  Р В К"}}},
      {"Esc goes back to the list", {enter(), esc()}, {{5, "001 002"}}},
      {"Ins makes a new scheme and marks the configuration changed", typing({INS}, "5\r"),
       {{5, "001 002 005"}, {22, "З У В: 003"}, {1, "S  Р В К"}}},
      {"a number outside the table is refused", typing({INS}, "100\r"), {{11, "Неверный номер схемы"}}},
      {"Del deletes the scheme under the cursor and marks the configuration changed", typing({DEL}, "Y"),
       {{5, "002    "}, {22, "З У В: 001"}, {1, "S  Р В К"}}},
  }, {esc(), esc(), esc(), esc()});
}

// Members added in the window and saved with its F2, another after them
// saved with the whole configuration (the previous file kept as its
// backup), and the table the next start reads from the file.
TEST(SchemesWindow, EditsAreSavedAndFoundAfterARestart) {
  CentreOptions o = demo_centre();
  o.start = "2026-12-21 00:00:05";
  o.keep_dir = true;
  o.later = {{[] { return START_ZUV == 0; },
              typing({ctrl_f(7), enter(), INS}, "100102\r\r02\r\r\x1b") + std::vector<Key>{fkey(2), ch('Y')}},
             {settled(1500), typing({INS}, "200123\r\r01\r\r\x1b") + std::vector<Key>{ctrl_f(1)}},
             {settled(1500), {fkey(2), ch('Y')}},
             {settled(15000), {}}};
  o.stop_when = settled(1000);
  CentreResult r = run_centre(o);
  ASSERT_EQ(r.screens_then.size(), 4u) << r.screen;
  const std::string one = "IO100101 01 0\r\nIO100102 02 0\r\nIO100201 01 0\r\n";
  EXPECT_EQ(read(r.dir + "/SXEM.~~"),
            "100\r\nS001\r\n" + one + "E\r\nS002\r\nIO100201 01 1\r\nIA100201 01 0\r\nIO200123 02 0\r\nE\r\n");
  EXPECT_EQ(read(r.dir + "/SXEM.CFG"), "100\r\nS001\r\n" + one + "IO200123 01 0\r\nE\r\n" +
                                           "S002\r\nIO100201 01 1\r\nIA100201 01 0\r\nIO200123 02 0\r\nE\r\n");

  CentreOptions again = demo_centre();
  again.start = "2026-12-21 00:00:05";
  again.dir = r.dir;
  again.later = {{[] { return START_ZUV == 0; }, {ctrl_f(7), enter()}}, {settled(1500), {esc()}}};
  again.stop_when = settled(1000);
  CentreResult t = run_centre(again);
  ASSERT_EQ(t.screens_then.size(), 2u) << t.screen;
  EXPECT_NE(screen_row(t.screens_then[1], 5).find("O:100101:01  O:100102:02  O:100201:01  O:200123:01"),
            std::string::npos)
      << t.screens_then[1];
  std::filesystem::remove_all(r.dir);
}

// A 6-digit index taken from a direction that schemes hold: the operator is
// offered their list, sent to the direction he names (the processing
// office 1 here, closed at midnight, so the list waits there); an index
// no scheme holds asks nothing.
TEST(SchemesWindow, TakingAnIndexFromADirectionOffersTheSchemesThatHoldIt) {
  const std::vector<Key> page = {ch('1'), ch('4'), enter(), Key{15, 9, 0}, DEL};
  run_window_cases(ctrl_f(4), {
      {"the offer", typing(page, "100201\r"), {{6, "N напp печати списка схем с удаляем индексом:"}}},
      {"the list sent", typing(page, "100201\r011\r") + typing({esc()}, "11"),
       {{6, "011 100011 ОТДЕЛЕНИЕ 1     ОДП 002  БВР   00000 00000 00000 00001 00000"}}},
      {"an index no scheme holds", typing({ch('1'), ch('1'), enter(), Key{15, 9, 0}, DEL}, "100102\r"),
       {{6, "Шестизначные индексы"}, {7, "100101 ......"}}},
  }, {esc(), esc(), esc()});
}
