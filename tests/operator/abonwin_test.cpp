// The subscribers window in the whole program (headless, simulated clock,
// the demo centre with its subscriber file): the page and the cursor moves,
// the insertion with its refusals and its letters (the Cyrillic "Т" means
// tariffed as in the file), the modification, the deletion by number, the
// find. Each case is the keys typed after Alt-F7 and golden rows of the
// screen the keys leave.
#include "operator/window_cases.h"

using namespace zuvtest;

namespace {

const Key INS{82, 0, 0}, DEL{83, 0, 0}, RIGHT{77, 0, 0}, DOWN{80, 0, 0}, END{79, 0, 0}, F9{67, 0, 0};

}  // namespace

// The list's first row is screen row 5; the title on row 3.
TEST(SubscribersWindow, PageCursorAndChanges) {
  run_window_cases(alt_f(7), {
      {"the demo's five", {},
       {{3, "А Б О Н Е Н Т Ы   БРУМ: (Текущий: 100022:X:N)"},
        {5, "100022:Х   123001:ХT  123002:Б   123003:0   123010:Х"}}},
      {"Right moves the cursor", {RIGHT}, {{3, "(Текущий: 123001:X:T)"}}},
      {"End", {END}, {{3, "(Текущий: 123010:X:N)"}}},
      {"Down past the end stops at the last", {DOWN}, {{3, "(Текущий: 123010:X:N)"}}},
      {"Ins places a new number in order, a Cyrillic Т tariffs it", typing({INS}, "123005\rБ\rТ\r"),
       {{5, "100022:Х   123001:ХT  123002:Б   123003:0   123005:БT  123010:Х"}, {3, "(Текущий: 123005:Б:T)"}}},
      {"Ins of a listed number asks again; Esc leaves it unchanged", typing({INS}, "123002\r\r\x1b"),
       {{5, "100022:Х   123001:ХT  123002:Б   123003:0   123010:Х  "}}},
      {"a wrong type letter is asked again", typing({INS}, "000007\rZ\r\r0\rN\r"),
       {{5, "000007:0   100022:Х   123001:ХT"}}},
      {"Enter modifies the cursor's subscriber", typing({RIGHT, RIGHT}, "\rХ\rT\r"),
       {{5, "100022:Х   123001:ХT  123002:ХT  123003:0"}}},
      {"Del by number", typing({DEL}, "123003\r"), {{5, "100022:Х   123001:ХT  123002:Б   123010:Х          "}}},
      {"F9 finds a number", typing({F9}, "123010\r"), {{3, "(Текущий: 123010:X:N)"}}},
  }, {esc(), esc(), esc(), esc()});
}
