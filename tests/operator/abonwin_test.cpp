// The subscribers window in the whole program (headless, simulated clock,
// the demo centre with its subscriber file): the page and the cursor moves,
// the insertion with its refusals and its letters (the Cyrillic "Т" means
// tariffed as in the file), the modification, the deletion by number, the
// find. Each case is the keys typed after Alt-F7 and golden rows of the
// screen the keys leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "platform/cp866.h"
#include "support/centre.h"

using namespace zuvtest;

namespace {

const Key INS{82, 0, 0}, DEL{83, 0, 0}, RIGHT{77, 0, 0}, DOWN{80, 0, 0}, END{79, 0, 0}, F9{67, 0, 0};

// A key, then the text typed (CR: Enter, ESC: Esc).
std::vector<Key> typed(Key first, const char* utf8) {
  std::vector<Key> k{first};
  for (char c : cp866::from_utf8(utf8)) k.push_back(c == '\r' ? enter() : c == '\x1b' ? esc() : ch(c));
  return k;
}

std::string row(const std::string& screen, int n) {
  size_t at = 0;
  for (int k = 0; k < n && at != std::string::npos; ++k) at = screen.find('\n', at) + 1;
  return screen.substr(at, screen.find('\n', at) - at);
}

struct Case {
  const char* what;
  std::vector<Key> keys;
  std::vector<std::pair<int, const char*>> rows;  // screen row, text it holds
};

void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CentreOptions o = demo_centre();
    o.start = "2026-12-21 00:00:05";
    std::vector<Key> keys = c.keys;
    keys.insert(keys.begin(), alt_f(7));
    o.later = {{[] { return START_ZUV == 0; }, keys}, {settled(1500), {esc(), esc(), esc(), esc()}}};
    o.stop_when = settled(2000);
    CentreResult r = run_centre(o);
    EXPECT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(r.screens_then.size(), 2u) << r.screen;
    const std::string& screen = r.screens_then[1];
    for (const auto& [n, text] : c.rows)
      EXPECT_NE(row(screen, n).find(text), std::string::npos) << "row " << n << " " << text << ":\n" << screen;
  }
}

}  // namespace

// The list's first row is screen row 5; the title on row 3.
TEST(SubscribersWindow, PageCursorAndChanges) {
  run_cases({
      {"the demo's four", {},
       {{3, "А Б О Н Е Н Т Ы   БРУМ: (Текущий: 123001:X:T)"},
        {5, "123001:ХT  123002:Б   123003:0   123010:Х"}}},
      {"Right and End move the cursor", {RIGHT}, {{3, "(Текущий: 123002:Б:N)"}}},
      {"End", {END}, {{3, "(Текущий: 123010:X:N)"}}},
      {"Down past the end stops at the last", {DOWN}, {{3, "(Текущий: 123010:X:N)"}}},
      {"Ins places a new number in order, a Cyrillic Т tariffs it", typed(INS, "123005\rБ\rТ\r"),
       {{5, "123001:ХT  123002:Б   123003:0   123005:БT  123010:Х"}, {3, "(Текущий: 123005:Б:T)"}}},
      {"Ins of a listed number asks again; Esc leaves it unchanged", typed(INS, "123002\r\r\x1b"),
       {{5, "123001:ХT  123002:Б   123003:0   123010:Х  "}}},
      {"a wrong type letter is asked again", typed(INS, "000007\rZ\r\r0\rN\r"),
       {{5, "000007:0   123001:ХT"}}},
      {"Enter modifies the cursor's subscriber", typed(RIGHT, "\rХ\rT\r"),
       {{5, "123001:ХT  123002:ХT  123003:0"}}},
      {"Del by number", typed(DEL, "123003\r"), {{5, "123001:ХT  123002:Б   123010:Х          "}}},
      {"F9 finds a number", typed(F9, "123010\r"), {{3, "(Текущий: 123010:X:N)"}}},
  });
}
