// The board service screens in the whole demo centre: the port list, and
// the memory screen that stops a working board (after the operator's yes),
// reads its memory through the board commands and patches a byte.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board_centre.h"
#include "boards/vobinf.h"
#include "operator/window_cases.h"
#include "support/centre.h"

namespace {

using namespace zuvtest;

// The window's keys come one by one here (a key typed while a board's reply
// is awaited is not the window's), so the cases of the operator's windows
// are run by a loop of this file; each row given begins with its text.
TEST(BoardScreens, KeysAndTheRowsTheyLeave) {
  const Key down{80, 0, 0}, right{77, 0, 0}, ins{82, 0, 0}, del{83, 0, 0}, pgdn{81, 0, 0}, tab{15, 9, 0};
  const std::vector<WindowCase> cases = {
      {"the list of the ports",
       {alt_f(8)},
       {{3, "║ Платы ФЕЖ: сервис, порт 00                                                   ║"},
        {5, "║   N  Лин T K  ADR IQ BAUD   D S P Pежим   Метка                 Программа    ║"},
        {6, "║ 00 000 M/00 3F8 04 009600 8 1 N Pаб   2 05 1060 0100          VOBTEST.BIN    ║"},
        {7, "║ 01 016 M/00 2F8 03 009600 8 1 N Pаб   2 05 1060 0100          VOBTEST.BIN    ║"}}},
      {"Enter on a board that is not of kind K does nothing",
       {alt_f(8), enter()},
       {{3, "║ Платы ФЕЖ: сервис, порт 00                                                   ║"},
        {6, "║ 00 000 M/00 3F8 04 009600 8 1 N Pаб   2 05 1060 0100          VOBTEST.BIN    ║"}}},
      {"Down selects the next port",
       {alt_f(8), down},
       {{3, "║ Платы ФЕЖ: сервис, порт 01                                                   ║"}}},
      {"F2 stops the working board after a yes and shows its image",
       {alt_f(8), fkey(2), ch('Y')},
       {{3, "║ Память платы ФЕЖ порта 00, сегмент 1060         Адрес 1060:0100 Hex          ║"},
        {5, "║ 0100  5A 56 42 31 E8 03 00 00 32 2E 30 35 2E 31 30 36                        ║"}}},
      {"A shows the bytes as characters",
       {alt_f(8), fkey(2), ch('Y'), ch('A')},
       {{5, "║ 0100   Z  V  B  1  ш  .  .  .  2  .  0  5  .  1  0  6                        ║"}}},
      {"D writes the byte under the cursor and reads it back",
       {alt_f(8), fkey(2), ch('Y'), right, ch('D'), ch('4'), ch('1'), enter()},
       {{3, "║ Память платы ФЕЖ порта 00, сегмент 1060         Адрес 1060:0101 Hex          ║"},
        {5, "║ 0100  5A 41 42 31 E8 03 00 00 32 2E 30 35 2E 31 30 36                        ║"}}},
      {"O and S with four hex digits move the dump",
       {alt_f(8), fkey(2), ch('Y'), ch('S'), ch('1'), ch('0'), ch('6'), ch('0'), enter(), ch('O'), ch('0'),
        ch('1'), ch('2'), ch('0'), enter()},
       {{3, "║ Память платы ФЕЖ порта 00, сегмент 1060         Адрес 1060:0120 Hex"},
        {5, "║ 0120  2E 2E 2E 2E 2E 2E 2E 03 0A 11 18 1F 26 2D 34 3B"}}},
      {"four noes leave the board working and say it did not change its mode",
       {alt_f(8), fkey(2), ch('N'), ch('N'), ch('N'), ch('N')},
       {{6, "║ 00 000 M/00 3F8 04 009600 8 1 N Pаб   2 05 1060 0100          VOBTEST.BIN    ║"},
        {20, "║ Плата ФЕЖ не переходит в нужный режим                                        ║"}}},
      {"F5 stops the board, which then shows its loader mode",
       {alt_f(8), fkey(5), ch('Y')},
       {{6, "║ 00 000 M/00 3F8 04 009600 8 1 N Загp  0 99 0000 0000          VOBTEST.BIN    ║"}}},
      {"F6 starts a stopped board's image and its work again",
       {alt_f(8), fkey(5), ch('Y'), fkey(6)},
       {{6, "║ 00 000 M/00 3F8 04 009600 8 1 N Pаб  "}}},
      {"Ins clears the board's check flag, Del sets it again",
       {alt_f(8), ins},
       {{6, "║ 00 000 M/00 3F8 04 009600 8 1 N √Pаб  2 05 1060 0100          VOBTEST.BIN    ║"},
        {20, "║ F1-опрос F2-память F3-файлы F4-регистры F5-стоп F6-пуск F7-ReinitRS          ║"},
        {21, "║ F8-конфиг F9-тест Ins/Del-контроль PgUp/PgDn-лист Up/Down-порт Esc-выход     ║"}}},
      {"Del after Ins",
       {alt_f(8), ins, del},
       {{6, "║ 00 000 M/00 3F8 04 009600 8 1 N Pаб   2 05 1060 0100          VOBTEST.BIN    ║"}}},
      {"PgDn goes to the last port of the page",
       {alt_f(8), pgdn},
       {{3, "║ Платы ФЕЖ: сервис, порт 01                                                   ║"}}},
      {"F3 lists the firmware files of the firmware directory",
       {alt_f(8), fkey(3)},
       {{3, "║ Файлы программ плат ФЕЖ, порт 00"}, {5, "║ VOBTEST.BIN  000001000"}}},
      {"Enter loads the file into the board after a yes, and F1 starts it and its work",
       {alt_f(8), fkey(3), enter(), ch('Y')},
       {{20, "║ Загружен VOBTEST.BIN по адресу 1060:0100"}}},
      {"F1 after the load: the board works again",
       {alt_f(8), fkey(3), enter(), ch('Y'), ch(' '), fkey(1), esc()},
       {{6, "║ 00 000 M/00 3F8 04 009600 8 1 N Pаб   2 05 1060 0100          VOBTEST.BIN    ║"}}},
      {"F4 never stops a working board",
       {alt_f(8), fkey(4)},
       {{20, "║ Плата ФЕЖ не переходит в нужный режим"}}},
      {"F4 on a stopped board shows its line registers",
       {alt_f(8), fkey(5), ch('Y'), fkey(4)},
       {{3, "║ Тест регистров платы ФЕЖ порта 00, группа 00"},
        {5, "║ Гр ВЫВОД:            ВВОД :            КОНТРОЛЬ ТОКА:    РЕЗУЛЬТАТЫ:"},
        {6, "║ 00 0000000000000000  0000000000000000  0000000000000000  SSSSSSSSSSSSSSSS"}}},
      {"space sets the bit under the cursor and the second register takes its complement",
       {alt_f(8), fkey(5), ch('Y'), fkey(4), right, ch(' ')},
       {{6, "║ 00 0100000000000000  0100000000000000  0100000000000000  SBSSSSSSSSSSSSSS"},
        {7, "║    1011111111111111  1011111111111111  0100000000000000"}}},
      {"Enter inverts the register, 0 clears a bit",
       {alt_f(8), fkey(5), ch('Y'), fkey(4), enter(), ch('0')},
       {{6, "║ 00 0111111111111111  0111111111111111  0111111111111111  SBBBBBBBBBBBBBBB"}}},
      {"+ shows every group (the demo's boards have one each: Tab stays in it)",
       {alt_f(8), fkey(5), ch('Y'), fkey(4), tab, ch('+')},
       {{3, "║ Тест регистров платы ФЕЖ порта 00, группа 00 Все"},
        {6, "║ 00 0000000000000000"}}},
      {"F7 re-initialises only a port of kind R or K",
       {alt_f(8), fkey(7), ch('Y')},
       {{20, "║ Порт не типа R или K"}}},
      {"F8 stops the board into its command mode after a yes and loads its configuration",
       {alt_f(8), fkey(8), ch('Y')},
       {{6, "║ 00 000 M/00 3F8 04 009600 8 1 N Кмнд  2 05 1060 0100          VOBTEST.BIN    ║"}}},
  };
  for (const WindowCase& c : cases) {
    CentreOptions o = demo_centre();
    o.stop_when = settled();
    for (const Key& k : c.keys) o.later.push_back({settled(), {k}});
    CentreResult r = run_centre(o);
    ASSERT_EQ(r.status, 0) << c.what << "\n" << r.output;
    for (const auto& [n, text] : c.rows) EXPECT_EQ(screen_row(r.screen, n).find(text), 0u) << c.what << "\n" << r.screen;
  }
}

}  // namespace

// F9 on a board whose first line has a loop-back plug: after the yes
// (every line of the centre stops meanwhile) one code goes round, counted
// at the line's speed; Esc gives the centre back.
TEST(BoardScreens, TheThroughputTestCountsTheCodesThatComeBack) {
  CentreOptions o = demo_centre();
  std::ifstream ini(std::string(ZUV_SOURCE_DIR) + "/data/demo/zuv.ini");
  std::stringstream text;
  text << ini.rdbuf() << "\n[emulator.3F8]\nfar.0 = loop\n";
  o.files = {{"zuv.ini", text.str()}};
  o.later = {{settled(), {alt_f(8)}},
             {settled(), {fkey(9)}},
             {[] { return screen_text().find("Начать? (Y/N") != std::string::npos; }, {ch('Y')}},
             {[] {
                const std::string t = screen_text();
                const size_t at = t.find("RcvBytes 0");
                return at != std::string::npos && std::atoi(t.c_str() + at + 9) >= 30;
              },
              {esc()}}};
  o.stop_when = settled();
  o.timeout_s = 60;
  CentreResult r = run_centre(o);
  ASSERT_EQ(r.status, 0) << r.output;
  ASSERT_EQ(r.screens_then.size(), 4u) << r.screen;
  const std::string& during = r.screens_then[3];
  EXPECT_EQ(screen_row(during, 3).find("║ Тест пропускной способности: порт 00, линия 000"), 0u) << during;
  EXPECT_NE(during.find("RcvBytes/Sec= 00006 SndBytes/Sec= 00006"), std::string::npos) << "50 baud" << during;
  // What the line's process had sent before comes back first, out of turn;
  // then the test's code goes round in order.
  EXPECT_NE(screen_row(during, 6).find("0123456789ABCDEFGHIJK"), std::string::npos) << during;
  EXPECT_EQ(screen_row(r.screen, 3).find("║ Платы ФЕЖ: сервис, порт 00"), 0u) << r.screen;
}

// set_regim against the emulated board, from each mode to each target: the
// firmware file is loaded and started where needed, a loaded board is
// stopped into its loader; a working board stops only on the operator's yes
// (no console here: every question is a no) and never for the register
// test.
TEST_F(BoardCentre, SetRegimFromEachModeToEachTarget) {
  struct Case {
    char from, target;
    int16_t result;
    char mode;           // the board's mode after it
    const char* shown;   // the error on the screen (nullptr: none)
  };
  const Case cases[] = {
      {'0', '0', 1, '0', nullptr},
      {'0', 'a', 1, '0', nullptr},
      {'0', '1', 1, '1', nullptr},
      {'0', '2', 1, '2', nullptr},
      {'1', '0', 1, '0', nullptr},
      {'1', 'a', 1, '1', nullptr},
      {'1', '1', 1, '1', nullptr},
      {'1', '2', 1, '2', nullptr},
      {'2', '2', 1, '2', nullptr},
      {'2', '0', 0, '2', "Плата ФЕЖ не переходит в нужный режим"},
      {'2', '1', 0, '2', "Плата ФЕЖ не переходит в нужный режим"},
      {'2', 'a', 0, '2', "Плата ФЕЖ не переходит в нужный режим"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("from ") + c.from + " to " + c.target);
    zuv_reset();
    SetUp();
    start();
    if (c.from != '0') load(0);
    if (c.from == '2') {
      ASSERT_EQ(start_work(0), 1);
    }
    ASSERT_EQ(plat::emu::view(bm).mode, c.from);
    EXPECT_EQ(set_regim(0, c.target), c.result);
    EXPECT_EQ(plat::emu::view(bm).mode, c.mode);
    if (c.shown) {
      EXPECT_TRUE(on_screen(c.shown)) << screen();
    }
    if (c.target == '2' && c.from != '2') {
      EXPECT_EQ(plat::emu::view(bm).speed_code[0], 1 + 64) << "its lines programmed";
    }
  }
}

// Loading a board needs its firmware file: without it the board stays in
// its loader and the screen says why; a port that is no board is refused.
TEST_F(BoardCentre, SetRegimWithoutTheFirmwareFile) {
  start();
  std::filesystem::remove(root + "/VOBTEST.BIN");
  EXPECT_EQ(set_regim(0, '1'), 0);
  EXPECT_EQ(plat::emu::view(bm).mode, '0');
  EXPECT_TRUE(on_screen("Ошибка откpытия файла")) << screen();
  EXPECT_EQ(set_regim(2, '0'), 0) << "the printer port";
  EXPECT_EQ(set_regim(0, 'x'), 0) << "no such mode";
}

// F7's re-initialisation: a port of kind R gets FF 2B 0F 00 addressed to no
// line, in either link mode; a port of kind M is refused.
TEST_F(BoardCentre, ReinitRSSendsItsFourBytesToAnRPortOnly) {
  start();
  plat::emu::clear_wire_log(br);
  EXPECT_EQ(ReinitRS(1), 1);
  plat::pump_poll();
  EXPECT_EQ(wire(br), "FF 2B 0F 00");
  load(1);
  ASSERT_EQ(start_work(1), 1);
  plat::emu::clear_wire_log(br);
  EXPECT_EQ(ReinitRS(1), 1);
  plat::pump_poll();
  EXPECT_EQ(wire(br), "FF 2B 0F 00");
  EXPECT_EQ(plat::emu::view(br).mode, '2') << "the board goes on working";
  plat::emu::clear_wire_log(bm);
  EXPECT_EQ(ReinitRS(0), 0);
  EXPECT_EQ(ReinitRS(5), 0);
  plat::pump_poll();
  EXPECT_EQ(wire(bm), "");
}
