// The kernel's boot sequence as the start-up runs it, for the tests that run
// processes: n slots (lines 0 .. n-3, the clock n-2, the console n-1), the
// deferred queues, the timers with the clock's slot, a body for every slot,
// each slot's one-second timer as its first event, and the input ring open
// to processes as after the start-up. A refused step fails the test.
//
//   zuvtest::boot_kernel(4, recorder, console);  // then proc_go()
#pragma once

#include <functional>

#include "kernel/kernel.h"

namespace zuvtest {

// body(slot) gives each slot's body; null leaves the idle body f_null.
void boot_kernel(int n, const std::function<proc_body(int slot)>& body);
// Every line slot runs `lines`, the clock's slot `clock`, the console's `console`.
void boot_kernel(int n, proc_body lines, proc_body console, proc_body clock = f_null);

}  // namespace zuvtest
