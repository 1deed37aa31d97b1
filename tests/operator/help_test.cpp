// F1 in the operator's windows (headless, simulated clock, the demo
// centre): each window shows its own help file from the help directory,
// and the help tells the keys the window has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "support/centre.h"

using namespace zuvtest;

namespace {

bool has(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }

TEST(WindowHelp, F1ShowsTheKeysOfEachWindow) {
  const Key down{80, 0, 0};
  struct Case {
    const char* what;
    std::vector<Key> keys;
    const char* line;  // a line of the help on the screen
  } const cases[] = {
      {"directions overview", {ctrl_f(2), fkey(1)},
       "Tab                - направления с телеграммами / СКК в аварии"},
      {"lines: F8 puts a line in work", {ctrl_f(3), fkey(1), down, down, down, down, down},
       "F8                 - линию в состояние РБ"},
      {"directions: F8 puts a direction in work", {ctrl_f(4), fkey(1)},
       "F8                 - направление в состояние РБ"},
      {"a direction's pages", {ctrl_f(4), enter(), fkey(1)}, "Tab, F3            - следующая страница"},
      {"queues: a line as wide as the help", {alt_f(3), fkey(1)},
       "Ctrl-PgDn, Ctrl-PgUp - следующее, предыдущее направление с телеграммами"},
      {"attention list", {alt_f(4), fkey(1)}, "Del                - удалить запись старше 10 минут"},
      {"statistics", {alt_f(5), fkey(1)}, "F8                 - вывод статистики дня в протокол"},
      {"exchange call records", {alt_f(7, true), fkey(1)},
       "F7                 - вывод записей дня в файл (kks, dbf, txt)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CentreOptions o = demo_centre();
    o.start = "2026-12-21 00:00:05";
    o.later = {{[] { return START_ZUV == 0; }, c.keys}, {settled(1500), {esc()}}};
    o.stop_when = settled(2000);
    const CentreResult r = run_centre(o);
    EXPECT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(r.screens_then.size(), 2u) << r.screen;
    EXPECT_TRUE(has(r.screens_then[1], c.line)) << r.screens_then[1];
    EXPECT_FALSE(has(r.screens_then[1], "Нет файла помощи")) << r.screens_then[1];
  }
}

}  // namespace
