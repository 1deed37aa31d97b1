// Fibers: one stack of its own per numbered slot, switched only on request.
// The kernel runs every process on one of them; the thread's own stack is
// "main", the context that first switched into a fiber.
//
// Each fiber gets FIBER_STACK bytes from mmap with a PROT_NONE guard page
// below it. Running into the guard page ends the program with a report that
// names the fiber (installed once on an alternate signal stack). Other
// faults go on to the handler that was there before.
//
// A fiber's entry must never return on its own; fiber_destroy() and
// fiber_destroy_all() end suspended fibers by unwinding their stacks (an
// internal exception, FiberUnwind, thrown where the fiber is suspended), so
// destructors of their locals run. Single-threaded. With ZUV_ASAN every
// switch is announced to AddressSanitizer.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace plat {

inline constexpr size_t FIBER_STACK = 64 * 1024;

// Thrown inside a fiber that is being destroyed; never catch it elsewhere.
struct FiberUnwind {};

// Creates (or re-creates, when it does not run) fiber `id` (0 and up): the
// first switch to it calls entry() on its own stack. False when no stack
// could be mapped.
bool fiber_create(int id, std::function<void()> entry, std::string name);
bool fiber_exists(int id);
// Switches from the running context to fiber id; returns when something
// switches back. Switching to the running fiber returns at once.
void fiber_switch(int id);
// Switches to main; returns when something switches back to this fiber.
void fiber_switch_main();
// The running fiber, or -1 on main.
int fiber_current();
// Ends a suspended fiber (called from main or another fiber, never itself).
void fiber_destroy(int id);
// Ends every fiber and frees their stacks (call from main).
void fiber_destroy_all();
// The fiber whose guard page covers addr, or -1 (used by the fault report).
int fiber_of_guard(const void* addr);

// While a NoSwitch lives, switching fibers is a fault of the program: the
// switch stops the program with a report naming `who` (the pump runs each
// of its handlers under one: a handler that waited would resume other
// processes on a stack in the middle of someone else's wait).
class NoSwitch {
 public:
  explicit NoSwitch(const char* who);
  ~NoSwitch();
  NoSwitch(const NoSwitch&) = delete;
  NoSwitch& operator=(const NoSwitch&) = delete;

 private:
  const char* prev_;
};

}  // namespace plat
