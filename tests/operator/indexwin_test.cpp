// The index table window in the whole program (headless, simulated clock,
// the demo centre): the grid and its header, moves, an index viewed, added
// in its place, refused, removed and found. Each case is the keys typed
// after Shift-Ctrl-F4 and golden rows of the screen they leave.
#include "operator/window_cases.h"

using namespace zuvtest;

TEST(IndexWindow, GridAndEdits) {
  const Key INS{82, 0, 0}, DEL{83, 0, 0}, END{79, 0, 0}, LEFT{75, 0, 0}, F9{67, 0, 0};
  run_window_cases(
      ctrl_f(4, true),
      {
          {"the grid", {},
           {{3, "И Н Д Е К С Ы БРУМ-Э:  (Текущий: 100)  Всего:009"},
            {5, "║  100   101   190   420   630   050   220   252   226"}}},
          {"End, then Left: the index before the last", {END, LEFT}, {{3, "(Текущий: 252)  Всего:009"}}},
          {"Enter shows the index", {enter()},
           {{8, "Просмотр/Модификация индекса:"}, {10, "Индекс:  100"}, {11, "Страна:  РОССИЯ"},
            {12, "Город :  МОСКВА"}}},
          {"an index added goes before the first greater one; the cursor on it",
           typing(typing({INS}, "150\r"), "\rТВЕРЬ\rY"),
           {{1, "ПР.=025    S"},
            {3, "(Текущий: 150)  Всего:010"},
            {5, "100   101   150   190   420"}}},
          {"an index already there", typing({INS}, "100\r"), {{11, "Такой индекс уже есть !"}}},
          {"an index of two digits", typing({INS}, "12\r"), {{11, "Ошибка в индексе !"}}},
          {"an index removed: the cursor on the one before", typing({DEL}, "252\rY"),
           {{1, "ПР.=025    S"}, {3, "(Текущий: 220)  Всего:008"}, {5, "630   050   220   226"}}},
          {"an index not there", typing({DEL}, "999\r"), {{11, "Нет такого индекса !"}}},
          {"F9 finds an index", typing({F9}, "420\r"), {{3, "(Текущий: 420)  Всего:009"}}},
      },
      {esc(), esc()}, "2026-12-21 10:00:00");
}
