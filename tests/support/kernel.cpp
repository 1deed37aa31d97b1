// The kernel's boot sequence for tests (see kernel.h).
#include "support/kernel.h"

#include <gtest/gtest.h>

#include "kernel/ring.h"
#include "kernel/timers.h"

namespace zuvtest {

// A failed ASSERT leaves only this function, so a caller must check HasFatalFailure before
// proc_go.
void boot_kernel(int n, const std::function<proc_body(int slot)>& body) {
  ASSERT_EQ(proc_start_start(n), 1);
  ASSERT_EQ(YprStart(), 1);
  ASSERT_EQ(time_start(n, n - 2), 1);
  for (int k = 0; k < n; ++k) {
    proc_body b = body(k);
    ASSERT_EQ(proc_start_st(k, b ? b : f_null, k == n - 1 ? 3500 : 3000), 1) << "slot " << k;
  }
  for (int k = 0; k < n; ++k) timer_start_n(k, 1);
  enableWriteToBufRead = TRUE;
}

// With n = 4, slots 0 and 1 get lines, 2 clock and 3 console; a null body becomes f_null in the
// overload above.
void boot_kernel(int n, proc_body lines, proc_body console, proc_body clock) {
  boot_kernel(n, [&](int k) { return k == n - 1 ? console : k == n - 2 ? clock : lines; });
}

}  // namespace zuvtest
