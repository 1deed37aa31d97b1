// The child of the kill rounds (tests/support/crash.h): the real program,
// forked on a copy of the demo centre, headless on the simulated clock,
// with its far ends from a port base, the test bodies it is given, and if
// asked, a seam under its files that kills it right before a chosen write
// to a store file.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "super/start.h"

namespace zuvtest::crash {

struct Run {
  bool storing = true;  // the store kill rounds' storer stores (else it only reports the store)
  // A write to die before ("" none): "any:<n>" the n-th write to one of
  // the store's four files, "run:<n>" the n-th once the start-up is over,
  // "counts:<n>" the n-th write to the context file that directly follows
  // a write to the queue file once the start-up is over (a line's counts
  // written after a telegram was stored).
  std::string kill_at;
  std::string far = "tty";               // the far ends' mode (tty or raw)
  test_body (*bodies)(int) = nullptr;    // the lines' test bodies (null: the store rounds')
};

std::string slurp(const std::filesystem::path& p);
// The demo centre in dir with the routing switch off and an archive of
// `capacity` (six digits) slots.
void lay_out(const std::filesystem::path& dir, const char* capacity = "000048");
// A new temporary directory (/tmp/<prefix>-XXXXXX) with the demo centre laid
// out in its folder "centre"; empty when none could be made. The caller
// removes it (kept when ZUV_CRASH_KEEP is set and on failures).
std::filesystem::path fresh_centre(const char* prefix, const char* capacity = "000048");
// Starts the child on dir; its pid.
pid_t start(const std::filesystem::path& dir, int base, const Run& run);

}  // namespace zuvtest::crash
