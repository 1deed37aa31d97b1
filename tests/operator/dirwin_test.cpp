// The directions window and its editors in the whole program (headless,
// simulated clock, the demo centre with a few directions of the test's own
// added to its directions file): the list and its views, the digit jump,
// the deletion checks in their order, the waiting times, the state
// commands, the failed-call share, the parameter editor's refusals, the
// index pages, the schedule, the bypass form and the printing of a page.
// Each case is the keys typed after the start-up and golden rows of the
// screen the keys leave.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "kernel/kernel.h"
#include "run/run.h"
#include "config/directions.h"
#include "platform/cp866.h"
#include "support/centre.h"
#include "store/queues.h"
#include "tables/desln.h"
#include "tables/directions.h"

using namespace zuvtest;

namespace {

const Key INS{82, 0, 0}, DEL{83, 0, 0}, UP{72, 0, 0}, DOWN{80, 0, 0}, RIGHT{77, 0, 0}, TAB{15, 9, 0};

// The demo's directions and four of the test's: 030 with a 3-digit index,
// 031 with a 6-digit one, 032 plain, 033 whose first bypass is 032.
std::string directions() {
  std::ifstream in(ZUV_SOURCE_DIR "/data/demo/NAPR.CFG", std::ios::binary);
  std::string s((std::istreambuf_iterator<char>(in)), {});
  // The telephone office gives up its line 012: the lines page attaches
  // it as the free line.
  const std::string line12 = "L012/050 001 0 O 11111000000000000 1 0 00 00 0 \r\n";
  if (const size_t at = s.find(line12); at != std::string::npos) s.erase(at, line12.size());
  const char* const S = "S0 00 000000 00 000000 0 0 0 0 07 05 05 090 0 0 0 0 0 0 0 0 0 0 0 05 02 58 0 2000 0000 1000 05000 0\r\n";
  auto dir = [&](const char* n, const char* extra) {
    s += n;
    s += "\r\n";
    s += S;
    s += cp866::from_utf8("Ц100 0 10\r\n");
    s += extra;
    s += "E;\r\n";
  };
  dir(cp866::from_utf8("N030 NOP ZUV_T  RKG 100030 M 000 000 (11100) 0 ТРИ").c_str(), "I301\r\n");
  dir(cp866::from_utf8("N031 NOP ZUV_T  RKG 100031 M 000 000 (11100) 0 ШЕСТЬ").c_str(), "Z100311\r\n");
  dir(cp866::from_utf8("N032 NOP ZUV_T  RKG 100032 M 000 000 (11100) 0 ПУСТОЕ").c_str(), "");
  dir(cp866::from_utf8("N033 NOP ZUV_T  RKG 100033 M 032 000 (11100) 0 С ОБХОДОМ").c_str(), "");
  return s;
}

// The keys go once the start-up is over; the screen is taken when they
// have done their work (a message still waits for its key then); Esc
// closes what is still open before the run ends.
CentreOptions centre(std::vector<Key> keys) {
  CentreOptions o = demo_centre();
  o.files = {{"NAPR.CFG", directions()}};
  o.start = "2026-12-21 00:00:05";
  keys.insert(keys.begin(), ctrl_f(4));
  o.later = {{[] { return START_ZUV == 0; }, keys}, {settled(1500), {esc(), esc(), esc(), esc()}}};
  o.stop_when = settled(2000);
  return o;
}

std::string row(const std::string& screen, int n) {
  size_t at = 0;
  for (int k = 0; k < n && at != std::string::npos; ++k) at = screen.find('\n', at) + 1;
  return screen.substr(at, screen.find('\n', at) - at);
}
bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// The protocol files of a centre's directory, one after the other.
std::string protocol(const std::string& dir) {
  std::string log;
  for (const char* f : {"/PROT.LOG", "/PROT2.LOG", "/PROT3.LOG"}) {
    std::ifstream in(dir + f, std::ios::binary);
    log += std::string((std::istreambuf_iterator<char>(in)), {});
  }
  return log;
}

std::vector<Key> typed(const char* utf8) {
  std::vector<Key> k;
  std::string s = cp866::from_utf8(utf8);
  for (char c : s) k.push_back(ch(c));
  return k;
}
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A golden row: screen row n (-1: any row) holds the text, or does not.
struct Row {
  int n;
  const char* text;
  bool absent = false;
};
struct Case {
  const char* what;
  std::vector<Key> keys;
  std::vector<Row> rows;
};

void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CentreResult r = run_centre(centre(c.keys));
    EXPECT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(r.screens_then.size(), 2u) << r.screen;
    const std::string& screen = r.screens_then[1];
    for (const Row& g : c.rows) {
      const std::string where = g.n < 0 ? screen : row(screen, g.n);
      EXPECT_EQ(has(where, g.text), !g.absent) << "row " << g.n << " " << g.text << ":\n" << screen;
    }
  }
}

}  // namespace

// List rows start at screen row 6; the watched line 0 is of direction 010,
// so the list opens there.
TEST(DirectionsWindow, ListViewsAndDigitJump) {
  run_cases({
      {"opens at the watched line's direction",
       {},
       {{3, "HАПРАВЛЕHИЯ ЗУВ: Все направления           Телеграммы, ожидающие передачи"},
        {4, " Ном Экспл. Название        Тип Лин  Сост  Рк-0  Ав-1  Ср-2  Об-3  Пр-4"},
        {6, "║ 010 100010 ОПЕРАТОРЫ       ГОС 002  РБ    00000 00000 00000 00000 00000"},
        {12, "║ 016 100016 ТЕЛЕФОННОЕ      ОПТ 000  РБ    00000"},
        {13, "║ 017 100017 ИНДЕКСАЦИЯ      ВИТ 001  РБ    00000"},
        {15, "║ 021 100021 СТАНЦИЯ АТ      МГА 002"},
        {16, "║ 022 100022 АБОНЕНТЫ СКК    АБА 002  РБ    00000"},
        {18, "║ 030 100030 ТРИ             ГОС 000  РБ    00000"}}},
      {"view 1", {fkey(2)}, {{3, "Телеграммы в обработке"}}},
      {"view 2", {fkey(2), fkey(2)}, {{3, "Переданные телеграммы"}, {4, "Перед    Смежный   Сеть"}}},
      {"views wrap", {fkey(2), fkey(2), fkey(2)}, {{3, "Телеграммы, ожидающие передачи"}}},
      {"1 jumps to 001", {ch('1')}, {{6, "║ 001 100001"}}},
      {"12 to 012", {ch('1'), ch('2')}, {{6, "║ 012 200012 МАГИСТРАЛЬ 200"}}},
      // The demo has 100 direction slots: 123 starts again with 3.
      {"123 starts again with 3", {ch('1'), ch('2'), ch('3')}, {{6, "║ 003 100003"}}},
      {"1234: 34, the nearest below is 033", {ch('1'), ch('2'), ch('3'), ch('4')}, {{6, "║ 033 100033"}}},
      {"a letter resets the number", {ch('1'), ch('x'), ch('2')}, {{6, "║ 002 100002"}}},
      {"Down and Up move the cursor within the list", {DOWN, DOWN, UP, fkey(6)},
       {{7, "║ 011 100011 ОТДЕЛЕНИЕ 1     ОДП 002"}, {7, "00:00 00:00 00:00 00:00 00:00"}}},
      {"F9 sets the state to БД, F8 back", {ch('1'), ch('2'), fkey(9)}, {{6, "║ 012 200012 МАГИСТРАЛЬ 200  МАГ 002  БД"}}},
      {"F8 after F9", {ch('1'), ch('2'), fkey(9), fkey(8)}, {{6, "║ 012 200012 МАГИСТРАЛЬ 200  МАГ 002  РБ"}}},
      {"End takes the cursor to the last direction", {Key{79, 0, 0}, fkey(6)},
       {{6 + 15, "║ 033 100033 С ОБХОДОМ       ГОС 000  РБ    00:00 00:00"}}},
  });
}

// Refused deletions answer in order: lines, a protected type, the index
// lists; a deletion takes the row away and clears the bypass that named it.
TEST(DirectionsWindow, DeletionChecksInOrder) {
  run_cases({
      {"a direction with lines", {DEL, ch('Y')}, {{-1, "В направлении есть линии"}}},
      {"the same with R", {ch('R'), ch('Y')}, {{-1, "В направлении есть линии"}}},
      {"a protected type", {ch('2'), DEL, ch('Y')}, {{-1, "Это направление удалить нельзя"}}},
      {"3-digit indexes", {ch('3'), ch('0'), DEL, ch('Y')}, {{-1, "В направлении есть 3-зн индексы"}}},
      {"6-digit indexes", {ch('3'), ch('1'), DEL, ch('Y')}, {{-1, "В направлении есть 6-зн индексы"}}},
      {"no: nothing happens", {ch('3'), ch('2'), DEL, ch('N')}, {{6, "║ 032 100032 ПУСТОЕ"}}},
      {"deleted, the row goes", {ch('3'), ch('2'), DEL, ch('Y')}, {{6, "║ 033 100033 С ОБХОДОМ"}, {1, "S"}}},
      // 033's bypass 1 named 032: its header shows no bypass any more.
      {"the bypass that named it is cleared",
       {ch('3'), ch('2'), DEL, ch('Y'), ch('3'), ch('3'), enter()},
       {{4, "033 С ОБХОДОМ"}, {4, "032 000", true}}},
      {"before the deletion 033 has its bypass", {ch('3'), ch('3'), enter()}, {{4, "032 000"}}},
  });
}

// The failed-call share of an AT direction, computed in 32 bits (700 of
// 1,000 failed would overflow 16).
TEST(DirectionsWindow, FailedCallShareOfAnATDirection) {
  struct Share {
    uint16_t calls, errs;
    const char* shown;
  } const cases[] = {{200, 5, "║ 021 100021 СТАНЦИЯ АТ      МГА 002  РБ    002%  00000"},
                     {1000, 700, "║ 021 100021 СТАНЦИЯ АТ      МГА 002  РБ    070%  00000"}};
  for (const Share& c : cases) {
    SCOPED_TRACE(c.shown);
    CentreOptions o = centre({});
    static uint16_t calls, errs;
    calls = c.calls;
    errs = c.errs;
    o.later = {{[] {
                  if (START_ZUV != 0 || !TB_NAPR || !TB_NAPR[21]) return false;
                  TB_NAPR[21]->Calls = calls;
                  TB_NAPR[21]->Errs = errs;
                  return true;
                },
                {ctrl_f(4), ch('2'), ch('1')}},
               {settled(1500), {}}};
    CentreResult r = run_centre(o);
    ASSERT_EQ(r.screens_then.size(), 2u) << r.screen;
    EXPECT_TRUE(has(row(r.screens_then[1], 6), c.shown)) << r.screens_then[1];
  }
}

// The parameter editor: a new direction made with N, and its refusals.
TEST(DirectionsWindow, ParameterEditor) {
  const std::vector<Key> new_050 = std::vector<Key>{ch('N'), enter()} + typed("050") +
                                   std::vector<Key>{enter(), DOWN, DOWN, enter()} + typed("100050") +
                                   std::vector<Key>{enter(), DOWN, DOWN, enter()} + typed("НОВОЕ") +
                                   std::vector<Key>{enter(), fkey(10)};
  run_cases({
      {"a new direction enters the list", new_050 + std::vector<Key>{ch('5'), ch('0')},
       {{6, "║ 050 100050 НОВОЕ           ГОС 000  РБ    00000"}, {1, "S"}}},
      {"a new direction opens with 15 items", {ch('N'), Key{79, 0, 0}},
       {{-1, "Индекс PM Сброса тлг направления"}, {-1, "Параметры СКК", true}}},
      {"number 0 is refused at F10", {ch('N'), fkey(10)}, {{-1, "Ошибочный номер направления"}}},
      {"an existing number is refused", std::vector<Key>{ch('N'), enter()} + typed("012") + std::vector<Key>{enter()},
       {{-1, "Направление с таким номером уже есть"}}},
      {"an exchange type for a KC direction",
       std::vector<Key>{ch('N'), DOWN, DOWN, DOWN, enter()} + std::vector<Key>(18, RIGHT) + std::vector<Key>{enter()},
       {{-1, "Несоответствие типу сети"}}},
      {"the network of a direction with indexes stays",
       {ch('3'), ch('0'), fkey(7), DOWN, enter(), RIGHT, enter()}, {{-1, "Тип сети направления                    ПС"}}},
      {"the network of a plain new direction changes", {ch('N'), DOWN, enter(), RIGHT, enter()},
       {{-1, "Тип сети направления                    АТ"}}},
      {"an AT direction lists the exchange's parameters", {ch('2'), ch('1'), fkey(7), Key{79, 0, 0}},
       {{-1, "Процент поврежд линий в напр для АВАРИИ 100"}}},
      {"the own number as bypass",
       std::vector<Key>{ch('1'), ch('2'), fkey(7)} + std::vector<Key>(8, DOWN) + std::vector<Key>{enter()} +
           typed("012") + std::vector<Key>{enter()},
       {{-1, "Ошибка в номере направления"}}},
      {"the trunk check interval refuses 32",
       std::vector<Key>{ch('1'), ch('2'), fkey(7)} + std::vector<Key>(13, DOWN) + std::vector<Key>{enter()} +
           typed("32") + std::vector<Key>{enter()},
       {{-1, "Ошибка ввода (допустимо: 1-31)"}}},
      {"and takes 31",
       std::vector<Key>{ch('1'), ch('2'), fkey(7)} + std::vector<Key>(13, DOWN) + std::vector<Key>{enter()} +
           typed("31") + std::vector<Key>{enter(), fkey(10), enter(), TAB, TAB, TAB},
       {{20, "Интервал контроля канала на МАГ (сек)   31"}}},
  });
}

// The index pages of 012 (3-digit 200, 300): a base index goes first, a
// duplicate or a wrong network is refused, removal leaves no gap.
TEST(DirectionsWindow, IndexPages) {
  const std::vector<Key> page2 = {ch('1'), ch('2'), enter(), TAB, TAB};
  run_cases({
      {"the 3-digit page", page2, {{6, "Магистральные индексы"}, {7, "║ 200 300 ... "}}},
      {"045 with Б goes first", page2 + std::vector<Key>{INS} + typed("045Б") + std::vector<Key>{enter()},
       {{7, "║ 045 200 300 ... "}}},
      {"045 without it goes last", page2 + std::vector<Key>{INS} + typed("045") + std::vector<Key>{enter()},
       {{7, "║ 200 300 045 ... "}}},
      {"a duplicate names its direction", page2 + std::vector<Key>{INS} + typed("200") + std::vector<Key>{enter()},
       {{-1, "Индекс уже подключен к направлению 012"}}},
      {"an AT index on a KC direction", page2 + std::vector<Key>{INS} + typed("045А") + std::vector<Key>{enter()},
       {{-1, "Неверный индекс или сеть индекса"}}},
      {"removal compacts", page2 + std::vector<Key>{DEL} + typed("200") + std::vector<Key>{enter()},
       {{7, "║ 300 ... "}}},
      {"removing one it lacks", page2 + std::vector<Key>{DEL} + typed("201") + std::vector<Key>{enter()},
       {{-1, "Такого индекса в направлении нет"}}},
      {"a 6-digit index on 030",
       std::vector<Key>{ch('3'), ch('0'), enter(), TAB, INS} + typed("100301") + std::vector<Key>{enter()},
       {{7, "║ 100301 ...... "}}},
      {"the same 6-digit index of 031 is refused",
       std::vector<Key>{ch('3'), ch('0'), enter(), TAB, INS} + typed("100311") + std::vector<Key>{enter()},
       {{-1, "Индекс уже подключен к направлению 031"}}},
  });
}

// The schedule page of 011: 24.00 is refused, 23.59 taken; Esc in the end
// time removes the day's period.
TEST(DirectionsWindow, SchedulePage) {
  const std::vector<Key> page3 = {ch('1'), ch('1'), enter(), TAB, TAB, TAB};
  run_cases({
      {"the page", page3, {{9, "Понедельник:08.00         20.00         XXXXXX    00000"}}},
      {"24.00 refused", page3 + std::vector<Key>{INS, enter()} + typed("24") + std::vector<Key>{RIGHT} + typed("00") +
                            std::vector<Key>{enter()},
       {{-1, "Неверное время (допустимо 00.00-23.59)"}}},
      {"23.59 taken",
       page3 + std::vector<Key>{INS, enter()} + typed("23") + std::vector<Key>{RIGHT} + typed("59") +
           std::vector<Key>{enter(), enter(), esc(), esc()},
       {{9, "Понедельник:23.59         20.00         XXXXXX    00000"}}},
      // An empty day's fields are blank and take digits only.
      {"an empty day takes its times as digits",
       page3 + std::vector<Key>{INS, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, enter()} + typed("0830") +
           std::vector<Key>{enter()} + typed("21") + std::vector<Key>{RIGHT} + typed("00") +
           std::vector<Key>{enter(), esc(), esc()},
       {{15, "Воскресенье:08.30         21.00         XXXXXX    00000"}}},
      {"Esc in the end time clears the day",
       page3 + std::vector<Key>{INS, DOWN, enter(), enter(), esc(), esc()},
       {{10, "Вторник    :--.--         --.--         XXXXXX    00000"}}},
      {"Del clears a day", page3 + std::vector<Key>{DEL, DOWN, DOWN, enter(), esc()},
       {{11, "Среда      :--.--         --.--         XXXXXX    00000"}, {1, "S"}}},
  });
}

// The bypass form of 032: its own number as bypass 2 closes the form and
// changes nothing; other numbers are stored with the mask.
TEST(DirectionsWindow, BypassForm) {
  const std::vector<Key> open = {ch('3'), ch('2'), enter(), ch('O')};
  run_cases({
      {"the own number as bypass 2",
       open + typed("030") + std::vector<Key>{enter(), enter()} + typed("032") + std::vector<Key>{enter()},
       {{-1, "Ошибка в номере направления"}}},
      {"the own number leaves both as they were",
       open + typed("030") + std::vector<Key>{enter(), enter()} + typed("032") + std::vector<Key>{enter(), enter()},
       {{4, "032 ПУСТОЕ"}, {4, "030", true}}},
      {"two bypasses stored",
       open + typed("030") + std::vector<Key>{enter(), enter()} + typed("031") + std::vector<Key>{enter(), ch('Y')},
       {{4, "030 031"}}},
  });
}

// F5 prints the 3-digit page of 012 as a service telegram to 031 (which
// has no line to take it): 031 then has one waiting telegram of priority 3,
// which F5 on the list moves to 032, and which keeps 031 from deletion.
TEST(DirectionsWindow, PrintingAPageQueuesAServiceTelegram) {
  run_cases({
      {"printed to 013",
       std::vector<Key>{ch('1'), ch('2'), enter(), TAB, TAB, fkey(5)} + typed("031") + std::vector<Key>{enter(), esc()},
       {{-1, "║ 031 100031 ШЕСТЬ           ГОС 000  РБ    00000 00000 00000 00001 00000"}}},
      {"F5 moves the waiting telegram to 032",
       std::vector<Key>{ch('1'), ch('2'), enter(), TAB, TAB, fkey(5)} + typed("031") +
           std::vector<Key>{enter(), esc(), ch('3'), ch('1'), fkey(5), esc()} + typed("032") +
           std::vector<Key>{enter(), esc(), esc()},
       {{-1, "║ 031 100031 ШЕСТЬ           ГОС 000  РБ    00000 00000 00000 00000 00000"},
        {-1, "║ 032 100032 ПУСТОЕ          ГОС 000  РБ    00000 00000 00000 00001 00000"}}},
      {"a direction with a waiting telegram is not deleted",
       std::vector<Key>{ch('1'), ch('2'), enter(), TAB, TAB, fkey(5)} + typed("031") +
           std::vector<Key>{enter(), esc(), ch('3'), ch('1'), DEL, ch('Y')},
       {{-1, "В направлении есть ожидающие телеграммы"}}},
      {"the parameters page prints nothing",
       std::vector<Key>{ch('1'), ch('2'), enter(), TAB, TAB, TAB, fkey(5)} + typed("032") +
           std::vector<Key>{enter(), esc()},
       {{-1, "║ 031 100031 ШЕСТЬ           ГОС 000  РБ    00000 00000 00000 00000 00000"}}},
  });
}

// A 6-digit index added to 014 on its page is in the directions file once
// the configuration is saved, and the centre started again on its data
// shows it.
TEST(DirectionsWindow, AnIndexAddedSurvivesSaveAndRestart) {
  CentreOptions o = centre(std::vector<Key>{ch('1'), ch('4'), enter(), TAB, INS} + typed("100777") +
                           std::vector<Key>{enter(), esc()});
  auto done = settled(1500);
  o.later[1].when = [done] {
    if (!done()) return false;
    return save_napr() == 1;  // what saving the configuration writes of it
  };
  o.keep_dir = true;
  CentreResult r = run_centre(o);
  ASSERT_EQ(r.screens_then.size(), 2u) << r.screen;
  std::ifstream in(r.dir + "/NAPR.CFG", std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), {});
  EXPECT_TRUE(has(file, "Z100777\r\n")) << file;

  CentreOptions again = centre({ch('1'), ch('4'), enter(), TAB});
  again.files.clear();
  again.dir = r.dir;
  CentreResult s = run_centre(again);
  ASSERT_EQ(s.screens_then.size(), 2u) << s.screen;
  EXPECT_TRUE(has(row(s.screens_then[1], 7), "║ 100201 100014 100777 ...... ")) << s.screens_then[1];
  std::filesystem::remove_all(r.dir);
}

// F6 edits the tariff coefficients of a type that has them (an office);
// a trunk's page refuses it.
TEST(DirectionsWindow, TariffCoefficients) {
  run_cases({
      {"an office takes 1.50 and shows it again",
       std::vector<Key>{ch('1'), ch('1'), enter(), fkey(6)} + typed("01.50") + std::vector<Key>{enter(), esc(), fkey(6)},
       {{-1, "01.50"}}},
      {"the page is drawn again after the form",
       std::vector<Key>{ch('1'), ch('1'), enter(), fkey(6), esc()}, {{6, "Линии направления"}}},
  });
}

// The parameter editor stores only its own members: a failed-call count
// that a line process changes while the editor is open is kept.
TEST(DirectionsWindow, StoringParametersKeepsTheRunTimeMembers) {
  CentreOptions o = centre({});
  o.later = {{[] { return START_ZUV == 0; }, {ctrl_f(4), ch('2'), ch('1'), fkey(7)}},
             {[done = settled(1000)] {
                if (!done()) return false;
                TB_NAPR[21]->Calls = 1000;
                TB_NAPR[21]->Errs = 700;
                return true;
              },
              {fkey(10)}},
             {settled(1500), {}}};
  CentreResult r = run_centre(o);
  ASSERT_EQ(r.screens_then.size(), 3u) << r.screen;
  EXPECT_TRUE(has(row(r.screens_then[2], 6), "║ 021 100021 СТАНЦИЯ АТ      МГА 002  РБ    070%  00000"))
      << r.screens_then[2];
  EXPECT_TRUE(has(row(r.screens_then[2], 1), "S")) << r.screens_then[2];
}

// The network rules of the type: a new direction's network, then its type
// picked from the lists (Right steps through them).
TEST(DirectionsWindow, TheTypeMustFitTheNetwork) {
  struct Rule {
    const char* what;
    int net, type;  // places in the lists: networks КС, АТ, ..., LAN 4; types by number
    bool fits;
  } const rules[] = {
      {"an office in AT", 1, 12, true},   {"a trunk in AT", 1, 10, false}, {"an office in KC", 0, 12, true},
      {"a LAN input in LAN", 4, 28, true}, {"a LAN input in KC", 0, 28, false}, {"an exchange office in AT", 1, 18, true},
  };
  std::vector<Case> cases;
  for (const Rule& r : rules) {
    std::vector<Key> k = {ch('N'), DOWN};
    if (r.net) {
      k.push_back(enter());
      k.insert(k.end(), size_t(r.net), RIGHT);
      k.push_back(enter());
    }
    k.insert(k.end(), {DOWN, DOWN, enter()});
    k.insert(k.end(), size_t(r.type), RIGHT);
    k.push_back(enter());
    Case c{r.what, k, {{-1, "Несоответствие типу сети", r.fits}}};
    if (r.net == 4) c.rows.push_back({-1, "Среда обмена информацией                LAN"});
    cases.push_back(c);
  }
  run_cases(cases);
}

// The redirection page by priority of 011: a row takes a direction and an
// index; an index answered with 000000 keeps the old one, Esc clears it;
// Del clears a row.
TEST(DirectionsWindow, RedirectionRows) {
  const std::vector<Key> page5 = {ch('1'), ch('1'), enter(), TAB, TAB, TAB, TAB};
  const std::vector<Key> row1 = page5 + std::vector<Key>{INS, DOWN, enter()} + typed("013") +
                                std::vector<Key>{enter()} + typed("100201К") + std::vector<Key>{enter()};
  run_cases({
      {"the page", page5, {{8, "Ктг срочности:          Напр: Индекс/Сеть:"}, {9, "XXX  XXXXXX"}}},
      {"a direction and an index", row1 + std::vector<Key>{esc()}, {{10, "013  100201KC"}, {1, "S"}}},
      {"000000 keeps the index",
       row1 + std::vector<Key>{enter()} + typed("000") + std::vector<Key>{enter()} + typed("000000") +
           std::vector<Key>{enter(), esc()},
       {{10, "XXX  100201KC"}}},
      {"Esc clears it",
       row1 + std::vector<Key>{enter()} + typed("013") + std::vector<Key>{enter(), esc(), esc()},
       {{10, "013  XXXXXX"}}},
      {"Del clears the row", row1 + std::vector<Key>{esc(), DEL, DOWN, enter(), esc()}, {{10, "XXX  XXXXXX"}}},
      {"an index without its network letter is refused",
       page5 + std::vector<Key>{INS, enter(), enter()} + typed("100201П") + std::vector<Key>{enter()},
       {{-1, "Неверный индекс"}}},
  });
}

// F6 on a direction whose oldest telegram of priority 3 has waited 3,720
// seconds: 01:02 in that priority's column.
TEST(DirectionsWindow, WaitingTimeOfTheOldestTelegram) {
  CentreOptions o = centre({});
  o.later = {{[] { return START_ZUV == 0; },
              std::vector<Key>{ctrl_f(4), ch('1'), ch('2'), enter(), TAB, TAB, fkey(5)} + typed("031") +
                  std::vector<Key>{enter(), esc(), ch('3'), ch('1')}},
             {[done = settled(1000)] {
                if (!done() || !CAT || !QUE) return false;
                const uint32_t s = CAT[31].COMM[3];
                if (s == NO_SLOT) return false;
                QUE[s].time_que = 3720;
                return true;
              },
              {fkey(6)}},
             {settled(1500), {}}};
  CentreResult r = run_centre(o);
  ASSERT_EQ(r.screens_then.size(), 3u) << r.screen;
  EXPECT_TRUE(has(row(r.screens_then[2], 6), "║ 031 100031 ШЕСТЬ           ГОС 000  РБ    00:00 00:00 00:00 01:02 00:00"))
      << r.screens_then[2];
}

// The lines page of 032 (no lines): Ins attaches a reserve line with its
// speed and section, Del detaches it again; a line of another direction is
// refused and stays where it is.
TEST(DirectionsWindow, LinesPageAttachesAndDetaches) {
  const std::vector<Key> page0 = {ch('3'), ch('2'), enter()};
  const std::vector<Key> attach12 = page0 + std::vector<Key>{INS} + typed("012") + std::vector<Key>{enter()} +
                                   typed("100") + std::vector<Key>{enter()} + typed("01") +
                                   std::vector<Key>{enter()};
  run_cases({
      {"the empty page", page0, {{7, "║ ... ... "}}},
      {"line 012 attached", attach12, {{7, "║ 012 ... "}, {4, "ГОС  MAY   001"}, {1, "S"}}},
      {"a working line is no reserve line",
       page0 + std::vector<Key>{INS} + typed("002") + std::vector<Key>{enter()}, {{-1, "Линия не резервная"}}},
      {"300 is no speed",
       page0 + std::vector<Key>{INS} + typed("012") + std::vector<Key>{enter()} + typed("300") +
           std::vector<Key>{enter()},
       {{-1, "Скорость: 0, 50, 100, 200, 400 или 800"}}},
      {"detached again", attach12 + std::vector<Key>{DEL} + typed("012") + std::vector<Key>{enter()},
       {{7, "║ ... ... "}, {4, "ГОС  MAY   000"}}},
      // 012 attached to 032 (in БД): 010's page does not take it out.
      {"a line of another direction",
       attach12 + std::vector<Key>{esc(), ch('1'), ch('0'), enter(), DEL} + typed("012") + std::vector<Key>{enter()},
       {{-1, "Неверный номер линии"}}},
      {"it stays in its direction",
       attach12 + std::vector<Key>{esc(), ch('1'), ch('0'), enter(), DEL} + typed("012") +
           std::vector<Key>{enter(), esc(), esc(), ch('3'), ch('2'), enter()},
       {{7, "║ 012 ... "}, {4, "ГОС  MAY   001"}}},
      {"a working line is not taken out", {enter(), DEL, ch('0'), ch('0'), ch('1'), enter()},
       {{-1, "Линия не в состоянии БД"}}},
  });
}

// F3 picks a filter on the title row (Down moves through the names, Enter
// takes one, Esc lists every direction again); the list shows only the
// directions that pass it, from the top.
TEST(DirectionsWindow, ListFilters) {
  auto pick = [](int downs) {
    std::vector<Key> k{fkey(3)};
    for (int i = 0; i < downs; ++i) k.push_back(DOWN);
    k.push_back(enter());
    return k;
  };
  run_cases({
      {"ГОС offices", pick(1),
       {{3, "HАПРАВЛЕHИЯ ЗУВ:  ОП сети КС типа ГОС"}, {6, "║ 010 100010 ОПЕРАТОРЫ       ГОС"},
        {7, "║ 030 100030 ТРИ"}, {10, "║ 033 100033"}, {11, "║ 0", true}}},
      {"ОДП offices", pick(2),
       {{6, "║ 011 100011 ОТДЕЛЕНИЕ 1     ОДП"}, {7, "║ 014 100014 ОТДЕЛЕНИЕ 2     ОДП"}, {8, "║ 0", true}}},
      {"KC trunks", pick(4), {{6, "║ 012 200012 МАГИСТРАЛЬ 200  МАГ"}, {7, "║ 0", true}}},
      {"KK directions", pick(5),
       {{6, "║ 020 100020 АБОНЕНТЫ АТ     АБА"}, {7, "║ 021 100021 СТАНЦИЯ АТ      МГА"},
        {8, "║ 022 100022 АБОНЕНТЫ СКК    АБА"}, {9, "║ 023 200023 СКК ЦЕНТРА 200  КМГ"}, {10, "║ 0", true}}},
      {"Esc: every direction", {fkey(3), DOWN, esc()}, {{3, "HАПРАВЛЕHИЯ ЗУВ: Все направления"}, {6, "║ 001 100001"}}},
      // A page printed to 031 waits there: only 031 has a queue.
      {"with queues",
       std::vector<Key>{ch('1'), ch('2'), enter(), TAB, TAB, fkey(5)} + typed("031") + std::vector<Key>{enter(), esc()} +
           pick(7),
       {{3, "С наличием очередей"}, {6, "║ 031 100031 ШЕСТЬ"}, {7, "║ 0", true}}},
  });
}

// Attaching and detaching 012 on 032's page logs both moves with the line's
// acceptance point and its counters.
TEST(DirectionsWindow, LinesPageMovesAreLogged) {
  CentreOptions o = centre(std::vector<Key>{ch('3'), ch('2'), enter(), INS} + typed("012") +
                           std::vector<Key>{enter()} + typed("100") + std::vector<Key>{enter()} + typed("01") +
                           std::vector<Key>{enter(), DEL} + typed("012") + std::vector<Key>{enter()});
  o.keep_dir = true;
  CentreResult r = run_centre(o);
  ASSERT_EQ(r.screens_then.size(), 2u) << r.screen;
  std::string log;
  for (const char* f : {"/PROT.LOG", "/PROT2.LOG", "/PROT3.LOG"}) {
    std::ifstream in(r.dir + f, std::ios::binary);
    log += std::string((std::istreambuf_iterator<char>(in)), {});
  }
  EXPECT_TRUE(has(log, cp866::from_utf8(" ЛИНИЯ 012 100032/01 ПОДКЛЮЧЕНА К НАПРАВЛЕНИЮ 032"))) << cp866::to_utf8(log);
  EXPECT_TRUE(has(log, cp866::from_utf8(" ЛИНИЯ 012 100032/01 ОТКЛЮЧЕНА ОТ НАПРАВЛЕНИЯ 032"))) << cp866::to_utf8(log);
  EXPECT_TRUE(has(log, cp866::from_utf8(" СЧЕТЧИКИ:  Ц.ПР-000 Ц.ПРД-000 С.ПР-0000 С.ПРД-0000"))) << cp866::to_utf8(log);
  std::filesystem::remove_all(r.dir);
}

// F8 and F9 tell every line of the direction its new state; F9 also sends
// the board byte 213 to each of them with a speed, unless the line is a
// trunk. The trace of one line of the direction (taken on the lines window
// first) shows what its board got; the offices' processes log the state
// command they were given, and leave БД again on F8.
TEST(DirectionsWindow, F8AndF9CommandTheLinesOfTheDirection) {
  struct StateCase {
    const char* what;
    char dir[3];
    int traced;            // a line of the direction, traced
    int other;             // its other line
    std::vector<Key> keys;
    bool blocked;          // both lines are in БД after the keys
    size_t bytes213;       // the board bytes 213 the traced line got
  };
  const StateCase cases[] = {
      {"F9 on the offices of 011", "11", 3, 2, {fkey(9)}, true, 1},
      {"F9 on the trunk 012: no board byte", "12", 4, 5, {fkey(9)}, false, 0},
      {"F8 after F9 on 011: no further byte", "11", 3, 2, {fkey(9), fkey(8)}, false, 1},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.what);
    CentreOptions o = centre({});
    o.keep_dir = true;
    t_stln traced = S_NULL, other = S_NULL;
    auto stated = [&, done = settled(1500)] {
      if (!done()) return false;
      traced = TABLIN[c.traced].state_line;
      other = TABLIN[c.other].state_line;
      return true;
    };
    o.later = {{[] { return START_ZUV == 0; },
                {ctrl_f(3), ch(char('0' + c.traced)), ch('a'), ch('Y'), esc(), ctrl_f(4), ch(c.dir[0]), ch(c.dir[1])}},
               {settled(1500), c.keys},
               {stated, {esc(), esc(), esc()}}};
    CentreResult r = run_centre_here(o);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(traced == S_BD && other == S_BD, c.blocked) << traced << " " << other;
    std::ifstream in(r.dir + "/LINE000.LOG", std::ios::binary);
    const std::string t((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(has(cp866::to_utf8(t), "Начало протокола по линии 00" + std::to_string(c.traced))) << cp866::to_utf8(t);
    EXPECT_EQ(std::count(t.begin(), t.end(), '\xD5'), std::ptrdiff_t(c.bytes213)) << cp866::to_utf8(t);
    if (c.blocked) {
      const std::string log = protocol(r.dir);
      for (const char* l : {"Лн 100011/01 002 (000/000) - БД   КОМАHДА ДИСПЕТЧЕPА",
                            "Лн 100011/02 003 (000/000) - БД   КОМАHДА ДИСПЕТЧЕPА"})
        EXPECT_TRUE(has(log, cp866::from_utf8(l))) << l;
    }
    std::filesystem::remove_all(r.dir);
  }
}

// A line whose record names the direction but whose chain no longer holds
// it (a broken chain) cannot be detached: the page says so, the line keeps
// its direction and section, and nothing is logged as detached.
TEST(DirectionsWindow, ALineTheChainDoesNotHoldIsLeftAsItWas) {
  CentreOptions o = centre({});
  o.keep_dir = true;
  STB_ROUTE* np = nullptr;
  int kline = -1, sect = -1;
  bool kept = false;
  o.later = {{[] { return START_ZUV == 0; }, {ctrl_f(4), ch('1'), ch('1')}},
             {[&, done = settled(1500)] {
                if (!done()) return false;
                np = TABLIN[3].snp;
                TABLIN[3].state_line = S_BD;
                for (int l = np->line1; l >= 0; l = TABLIN[l].next_ln_pr)
                  if (TABLIN[l].next_ln_pr == 3) TABLIN[l].next_ln_pr = -1;
                if (np->line1 == 3) np->line1 = TABLIN[3].next_ln_pr;
                --np->kline;
                kline = np->kline;
                sect = TABLIN[3].num_sect;
                return true;
              },
              std::vector<Key>{enter(), DEL} + typed("003") + std::vector<Key>{enter()}},
             {[&, done = settled(1500)] {
                if (!done()) return false;
                kept = TABLIN[3].snp == np && TABLIN[3].num_sect == sect && TABLIN[3].next_ln_pr == -1 &&
                       np->kline == kline;
                return true;
              },
              {esc(), esc(), esc(), esc()}}};
  CentreResult r = run_centre_here(o);
  EXPECT_EQ(r.status, 0) << r.output;
  ASSERT_EQ(r.screens_then.size(), 3u) << r.screen;
  EXPECT_TRUE(has(r.screens_then[2], "Линия не отключена от направления")) << r.screens_then[2];
  EXPECT_TRUE(kept);
  const std::string log = protocol(r.dir);
  EXPECT_FALSE(has(log, cp866::from_utf8("ОТКЛЮЧЕНА ОТ НАПРАВЛЕНИЯ"))) << cp866::to_utf8(log);
  std::filesystem::remove_all(r.dir);
}

// The network, the type and the medium of a direction with lines (011) or
// with an index list (030) stay as they are; those of a direction with
// neither (032) change.
TEST(DirectionsWindow, NotWhileEquipped) {
  auto pick = [](const char* dir, int downs) {
    std::vector<Key> k{ch(dir[0]), ch(dir[1]), fkey(7)};
    k.insert(k.end(), size_t(downs), DOWN);
    k.insert(k.end(), {enter(), RIGHT, enter()});
    return k;
  };
  run_cases({
      {"011's network", pick("11", 1), {{-1, "Тип сети направления                    ПС"}}},
      {"011's type", pick("11", 3), {{-1, "Тип направления                         ОДП"}}},
      {"011's medium", pick("11", 7), {{-1, "Среда обмена информацией                ФЕЖ"}}},
      {"030's type", pick("30", 3), {{-1, "Тип направления                         ГОС"}}},
      {"032's network", pick("32", 1), {{-1, "Тип сети направления                    АТ"}}},
      {"032's medium", pick("32", 7), {{-1, "Среда обмена информацией                LAN"}}},
  });
}
