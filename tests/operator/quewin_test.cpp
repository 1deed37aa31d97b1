// The queues window in the whole program (headless, simulated clock, the
// demo centre at midnight, when office 1 is closed): a printed scheme
// waits there as a service telegram; the window's heads, its list and the
// moves between queues, priorities and directions, the deletion of a
// service telegram, and its move to another direction by number and by
// index. Each case is the keys typed and golden rows of the screen.
#include "operator/window_cases.h"

using namespace zuvtest;

namespace {

const Key TAB{15, 9, 0}, DOWN{80, 0, 0}, SHIFT_F9{92, 0, 1};

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Scheme 001 printed to office 1 (direction 011), then its queue 0 of
// priority 3 in the queues window.
const std::vector<Key> waiting = typing({fkey(5)}, "011\r") + typing({alt_f(3), fkey(6)}, "011\r") +
                                 std::vector<Key>{fkey(3), fkey(3), fkey(3)};

}  // namespace

// The heads are on screen rows 3 and 4, the first telegram on row 7.
TEST(QueuesWindow, ListsDeletesAndMoves) {
  run_window_cases(ctrl_f(7), {
      {"direction 0 first, its queue empty", {alt_f(3)},
       {{3, "Направление 000"}, {4, "Телеграммы без направления в очереди"}}},
      {"the printed scheme waits at office 1", waiting,
       {{3, "Направление 011"}, {4, "Телеграммы в очереди   (000001)         Приоритет 3 (О)"},
        {7, "00000 "}, {7, "Hет"}}},
      {"Enter shows its passport and its text", waiting + std::vector<Key>{enter()}, {{3, "Инд:100101"}, {10, "Текст"}, {12, "СХЕМА: N_001 - ИНДЕКСОВ: 002"}}},
      {"Tab goes to the next queue", waiting + std::vector<Key>{TAB}, {{4, "Телеграммы в обработке (000000)"}}},
      {"Ctrl-PgDn goes to the next direction with telegrams, at its first priority",
       typing({fkey(5)}, "011\r") + std::vector<Key>{alt_f(3), Key{118, 0, 4}},
       {{3, "Направление 011"}, {4, "Приоритет 3 (О)"}, {7, "00000 "}}},
      {"F6 with 000 looks nothing up", waiting + typing({fkey(6)}, "000\r"), {{3, "Направление 011"}}},
      {"F8 deletes a service telegram", waiting + typing({fkey(8)}, "Y"), {{4, "(000000)"}, {7, "     "}}},
      {"F9 moves it to a direction by number", waiting + typing({fkey(9)}, "012\r") + typing({fkey(6)}, "012\r"),
       {{3, "Направление 012"}, {4, "(000001)"}}},
      {"Shift-F9 moves it to the direction of an index",
       waiting + typing({SHIFT_F9}, "200123 \r") + std::vector<Key>{esc()} + typing({fkey(6)}, "012\r"),
       {{3, "Направление 012"}, {4, "(000001)"}}},
      {"F8 on an empty row ends the window, only window keys count", typing({alt_f(3), fkey(8)}, "\r"),
       {{3, "Направление 000"}}},
  }, {esc(), esc(), esc(), esc()});
}
