// Shared set-up of the console tests: the program reset (an empty key queue
// in which running dry gives Esc, so that a window waiting for keys never
// hangs a test; the start-up's polling keyboard; no windows left from the
// previous test), and a headless screen filled with a known background.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/kb.h"
#include "console/window.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "platform/cp866.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zuv_reset();
    plat::screen_fill('.', 0x07);
    WN_start(1);
  }
  void TearDown() override { zuv_reset(); }
  // A screen row as UTF-8 without trailing blanks.
  static std::string row(int r) { return plat::screen_row_utf8(r); }
  // Columns c .. c+n-1 of a screen row, as UTF-8.
  static std::string cells(int r, int c, int n) { return cp866::to_utf8(plat::screen_row(r).substr(size_t(c), size_t(n))); }
  static void keys(std::initializer_list<std::pair<int, int>> ks) {
    for (auto [s, c] : ks) plat::key_inject(uint8_t(s), uint8_t(c));
  }
};
