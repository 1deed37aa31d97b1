// The console's hot keys: whose Shift state decides between a window and
// its Shift window (a key played from a macro file brings its own).
#include <gtest/gtest.h>

#include "console/syswin.h"
#include "platform/keyboard.h"
#include "super/macro.h"

namespace {

TEST(HotKeys, ShiftOfAPlayedKeyIsTheRecordedOneAndCountsOnce) {
  struct Case {
    const char* what;
    uint8_t held;      // the keyboard's shift state now
    int played;        // KB_read_macro
    int16_t recorded;  // KB_read_shift
    int shift_not;     // KB_shift_not()
  };
  const Case cases[] = {
      {"typed, no Shift", 0, 0, 0, 1},
      {"typed with the left Shift", plat::kShiftLeft, 0, 0, 0},
      {"typed with the right Shift and Ctrl", plat::kShiftRight | plat::kShiftCtrl, 0, 0, 0},
      {"typed with Ctrl only", plat::kShiftCtrl, 0, 0, 1},
      {"played with Shift, none held", 0, 1, plat::kShiftLeft, 0},
      {"played without Shift, Shift held", plat::kShiftLeft, 1, 0, 1},
      {"played with Ctrl only", 0, 1, plat::kShiftCtrl, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::key_set_shift_state(c.held);
    KB_read_macro = int16_t(c.played);
    KB_read_shift = c.recorded;
    EXPECT_EQ(KB_shift_not(), c.shift_not);
    // The recorded state served one key: the next asks the keyboard.
    EXPECT_EQ(KB_read_macro, 0);
    EXPECT_EQ(KB_shift_not(), (c.held & (plat::kShiftLeft | plat::kShiftRight)) ? 0 : 1);
  }
  plat::key_set_shift_state(0);
}

}  // namespace
