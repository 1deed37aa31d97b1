// Test bodies in process slots of the real kernel, on the simulated clock:
// run_in_slots boots the kernel with `slots` slots (lines 0 .. slots-3, the
// clock slots-2, the console slots-1; NLINES_TIME and NLINES_FON are set to
// them), starts each body in its slot, and returns once every body has
// returned; the kernel is reset afterwards (the pool and everything the
// rooms keep stay). A body is a line process like any other: it may wait in
// get_rs_p, yield, and call the store.
//
//   zuvtest::run_in_slots(8, {{0, [] { ... }}, {1, [] { ... }}});
//
// A body given for the console's slot (slots-1) runs as the console process
// itself, which the kernel hands the keys to.
//
// A run whose bodies have not all returned after `limit_s` simulated
// seconds fails the test and ends.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace zuvtest {

using SlotBody = std::function<void()>;

void run_in_slots(int slots, const std::vector<std::pair<int, SlotBody>>& bodies, int limit_s = 36000);
// The same with `services`: bodies that never return (a line's own process
// body), started with the others; the run ends once `bodies` have returned.
void run_with_services(int slots, const std::vector<std::pair<int, SlotBody>>& bodies,
                       const std::vector<std::pair<int, SlotBody>>& services, int limit_s = 36000);

// In a body: lets every other process that has an event run before the
// body goes on (posts itself an event and waits until it arrives).
void pass_turn();

}  // namespace zuvtest
