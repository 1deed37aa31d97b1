// Cases of a window in the whole program (headless, simulated clock, the
// demo centre): the window's hot key, then each case's keys typed once the
// start-up is over, and golden rows of the screen they leave (a row holds
// the text given).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kernel/kernel.h"
#include "platform/cp866.h"
#include "support/centre.h"

namespace zuvtest {

// The keys, then the text typed (CR: Enter, ESC: Esc).
inline std::vector<Key> typing(std::vector<Key> keys, const char* utf8) {
  for (char c : cp866::from_utf8(utf8)) keys.push_back(c == '\r' ? enter() : c == '\x1b' ? esc() : ch(c));
  return keys;
}

inline std::string screen_row(const std::string& screen, int n) {
  size_t at = 0;
  for (int k = 0; k < n && at != std::string::npos; ++k) at = screen.find('\n', at) + 1;
  return screen.substr(at, screen.find('\n', at) - at);
}

struct WindowCase {
  const char* what;
  std::vector<Key> keys;
  std::vector<std::pair<int, const char*>> rows;  // screen row, text it holds
};

// Each case in a centre of its own, started at `start` on the simulated
// clock; `closing` typed once the keys are done.
inline void run_window_cases(Key hot, const std::vector<WindowCase>& cases, std::vector<Key> closing = {},
                             const char* start = "2026-12-21 00:00:05") {
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.what);
    CentreOptions o = demo_centre();
    o.start = start;
    std::vector<Key> keys = c.keys;
    keys.insert(keys.begin(), hot);
    o.later = {{[] { return START_ZUV == 0; }, keys}, {settled(1500), closing}};
    o.stop_when = settled(2000);
    CentreResult r = run_centre(o);
    EXPECT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(r.screens_then.size(), 2u) << r.screen;
    const std::string& screen = r.screens_then[1];
    for (const auto& [n, text] : c.rows)
      EXPECT_NE(screen_row(screen, n).find(text), std::string::npos) << "row " << n << " " << text << ":\n"
                                                                     << screen;
  }
}

}  // namespace zuvtest
