// The centre parameters window in the whole program (headless, simulated
// clock, the demo centre): the list and its scroll mark, and the edits'
// ranges (a value outside leaves the old one, except the two that take
// their defaults), Esc inside a multi-field item, and the mark of a changed
// configuration of the indexes, and the open files window of its last item.
// Each case is the keys typed after Ctrl-F5
// and golden rows of the screen they leave.
#include "operator/window_cases.h"

using namespace zuvtest;

namespace {

const Key UP{72, 0, 0}, DOWN{80, 0, 0}, END{79, 0, 0}, HOME{71, 0, 0}, PGDN{81, 0, 0};

// Down n times to the item, Enter, then the text typed.
std::vector<Key> edit(int item, const char* text) {
  std::vector<Key> k(size_t(item), DOWN);
  k.push_back(enter());
  return typing(k, text);
}

}  // namespace

// Item k is on screen row 5 + k while the list is at its top, the scroll
// mark (the control codes 18h, 19h) on the border below it; the title bar
// of the centre shows S once the configuration is changed.
TEST(CentreParametersWindow, ListAndEdits) {
  std::vector<Key> save_switch = edit(18, "");
  save_switch.insert(save_switch.end(), {DOWN, enter(), esc()});
  run_window_cases(ctrl_f(5), {
      {"the list and its mark",
       {},
       {{3, "П а p а м е т p ы   p а б о т ы   ЗУВ-А"},
        {5, "Емкость текущего аpхива в сообщениях        :001000 сообщений"},
        {11, "Индексы PM выдачи РИ для ПТ/Трф схем АБА    :100901 100902"},
        {14, "Нижняя гр. контр. заполн. т. архива в %     :10 %"},
        {22, "╚═\x19═"}}},
      {"End shows the last page", {END},
       {{21, "Информация о файлах ЗУВ-А"}, {20, ":013 010 013 013 013 013 003 002"},
        {19, ":900 911 912 913 986 987 997 998"}, {18, ":ДА  ДА  ДА  ДА"}, {22, "╚═\x18═"}}},
      {"PgDn then Home", {PGDN, HOME}, {{5, "Емкость текущего"}, {22, "╚═\x19═"}}},
      {"a queue time of 1441 stays, 4 is taken; Esc keeps the first", edit(11, "0004\r1441\r\x1b"),
       {{16, ":0004 0006 0030 0060 1440"}}},
      {"9 for the archive bound stays", edit(9, "9\r"), {{14, ":10 %"}}},
      {"8 for the archive bound is taken", edit(9, "8\r"), {{14, ":8 %"}}},
      {"scheme times 6..30", edit(13, "05\r30\r\x1b"), {{18, ":06 30 10 10 30"}}},
      {"a rocket time of 11 stays", edit(14, "11\r"), {{19, ":06"}}},
      {"a series of 0 is taken", edit(16, "00\r"), {{21, ":00"}}},
      {"a series of 51 becomes 5", edit(16, "00\r\r51\r"), {{21, ":05"}}},
      {"an index of 999999 stays, nothing marked", edit(7, "999999\r"), {{12, ":100903"}, {1, "║ПР.=025       Р"}}},
      {"the paging index marks the configuration changed", edit(8, "100951\r"),
       {{13, ":100951"}, {1, "║ПР.=025    S"}}},
      {"a save switch set to НЕТ, Esc leaves the others", save_switch, {{21, ":НЕТ ДА  ДА  ДА"}}},
      // The open files window (Enter on the last item) and its moves: the
      // list moves by one entry, stays at the head going up, and a window
      // key closes it and opens its window.
      {"the open files window", {END, enter()},
       {{6, "│Информация о файлах БРУМ-Э:         Открыто "},
        {7, "│Файл                                Hnd Prc Opn Aсs Блк Err/Prc"},
        {8, "├─────"},
        {9, "│D:\\ZUV_FRM                          "},
        {9, " 000 001 0x1 000 0x0 -01"},  // the host's handle before it varies
        {10, "│D:\\ZUV_MSG"}}},
      {"Down", {END, enter(), DOWN}, {{9, "│D:\\ZUV_MSG"}}},
      {"PgDn twice then Home", {END, enter(), PGDN, PGDN, HOME}, {{9, "│D:\\ZUV_FRM"}}},
      {"Up at the head", {END, enter(), UP}, {{9, "│D:\\ZUV_FRM"}}},
      {"Esc", {END, enter(), esc()}, {{5, "Срок хpанения статистики"}, {21, "Информация о файлах ЗУВ-А"}}},
      {"a window key", {END, enter(), ctrl_f(3)}, {{2, "Л И Н И И   З У В"}}},
  });
}
