// The statistics window in the whole program (headless, simulated clock,
// the demo centre): the grid of kept days and its moves, today's day view
// and the line typed in it, and the refusals while the day files are
// switched at midnight. Each case is the keys typed after Alt-F5 and
// golden rows of the screen they leave.
#include "operator/window_cases.h"

using namespace zuvtest;

namespace {

const Key DOWN{80, 0, 0};

}  // namespace

TEST(StatisticsWindow, TheDaysAndADaysView) {
  run_window_cases(alt_f(5),
                   {
                       {"the grid: today first, the rule, the keys",
                        {},
                        {{3, "С Т А Т И С Т И К А   З У В   П О   Д Н Я М"},
                         {5, "───┬───"},
                         {6, "║21.12.2026 .......... .......... ..........      │"},
                         {8, "│F7 - Вывод статистики в файл"},
                         {9, "│F8 - Вывод статистики на"},
                         {22, "═╧═"}}},
                       {"today's view: the centre and line 0",
                        {enter()},
                        {{3, "║Входящий 000000  Исходящий 000000  Транзитный 000000  Местный 000000"},
                         {9, "║           СЛ-000000 ПС-000000 ВНС-000000 СИ-000000"},
                         {12, "║Число остановов центра: 001"},
                         {14, "║Линия 000"},
                         {17, "║Всего     00000 0000000000     00000 0000000000"}}},
                       {"typing 1 and 2 shows line 12", typing({enter()}, "12"), {{14, "║Линия 012"}}},
                       {"a third digit past the lines starts again", typing({enter()}, "123"), {{14, "║Линия 003"}}},
                       {"End, then Down wraps to 0", {enter(), Key{79, 0, 0}, DOWN}, {{14, "║Линия 000"}}},
                       {"End", {enter(), Key{79, 0, 0}}, {{14, "║Линия 023"}}},
                       {"Esc back to the grid", {enter(), esc()}, {{6, "║21.12.2026"}}},
                   },
                   {}, "2026-12-21 10:00:00");
}

// From 23:50 to 00:10 the day files are being switched.
TEST(StatisticsWindow, NotWhileTheDayFilesAreSwitched) {
  run_window_cases(alt_f(5), {{"Enter", {enter()}, {{11, "Файл статистики временно недоступен для просмотра"}}},
                              {"F7", {fkey(7)}, {{11, "Файл статистики временно недоступен для сброса"}}}});
}
