// Fibers on Boost.Context with guarded mmap stacks (see fiber.h).
//
// Each suspended context keeps the boost::context::fiber that resumes it.
// A switch hands the running context's continuation to the target, which
// files it under the number of the one that switched (g_from). Destruction
// marks the fiber, switches into it and lets its own switch call throw
// FiberUnwind; the entry wrapper catches it and ends the fiber by returning
// to whoever asked.
#include "platform/fiber.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <boost/context/fiber.hpp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(ZUV_ASAN)
#include <sanitizer/common_interface_defs.h>
#endif

namespace ctx = boost::context;

namespace plat {
namespace {

constexpr int MAIN = -1;

struct Slot {
  ctx::fiber cont;         // resumes this context (empty while it runs)
  void* map = nullptr;     // mmap block: guard page + stack
  size_t map_size = 0;
  std::string name;
  bool alive = false;      // created and not yet ended
  bool unwind = false;     // being destroyed: throw on resumption
};

std::vector<Slot> g_slots;
ctx::fiber g_main;         // resumes main while a fiber runs
int g_cur = MAIN;
int g_from = MAIN;         // who made the last switch
int g_ender = MAIN;        // who asked for the fiber being destroyed
const char* g_no_switch = nullptr;  // the NoSwitch in force, if any
size_t g_page = 4096;

#if defined(ZUV_ASAN)
const void* g_main_bottom = nullptr;
size_t g_main_size = 0;
#endif


// The stack allocator handed to Boost: the block is mapped by fiber_create
// (so that a failure can be reported) and only described here.
struct GuardedStack {
  void* map;
  size_t map_size;
  ctx::stack_context allocate() {
    ctx::stack_context sc;
    sc.size = map_size - g_page;
    sc.sp = static_cast<char*>(map) + map_size;
    return sc;
  }
  void deallocate(ctx::stack_context&) noexcept { munmap(map, map_size); }
};

// --- the overflow report ---------------------------------------------------

struct sigaction g_old_segv;
bool g_handler_installed = false;

void write_str(const char* s) {
  ssize_t r = write(2, s, strlen(s));
  (void)r;
}

void on_segv(int sig, siginfo_t* info, void* uc) {
  int id = fiber_of_guard(info->si_addr);
  if (id >= 0) {
    write_str("\nZUV: stack overflow in process ");
    write_str(g_slots[size_t(id)].name.c_str());
    write_str(" (its guard page was hit); the program stops.\n");
    _exit(70);
  }
  // Not ours: hand it on to whoever was there before.
  if (g_old_segv.sa_flags & SA_SIGINFO) {
    if (g_old_segv.sa_sigaction) {
      g_old_segv.sa_sigaction(sig, info, uc);
      return;
    }
  } else if (g_old_segv.sa_handler != SIG_DFL && g_old_segv.sa_handler != SIG_IGN &&
             g_old_segv.sa_handler != nullptr) {
    g_old_segv.sa_handler(sig);
    return;
  }
  signal(SIGSEGV, SIG_DFL);
  raise(SIGSEGV);
}

void install_handler() {
  if (g_handler_installed) return;
  g_handler_installed = true;
  g_page = size_t(sysconf(_SC_PAGESIZE));
  static std::vector<char> altstack(64 * 1024);
  stack_t ss{};
  ss.ss_sp = altstack.data();
  ss.ss_size = altstack.size();
  sigaltstack(&ss, nullptr);
  struct sigaction sa{};
  sa.sa_sigaction = on_segv;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGSEGV, &sa, &g_old_segv);
}

// --- switching -------------------------------------------------------------

void file_continuation(ctx::fiber&& f) {
  if (g_from == MAIN)
    g_main = std::move(f);
  else
    g_slots[size_t(g_from)].cont = std::move(f);
}

#if defined(ZUV_ASAN)
void asan_target(int id, const void** bottom, size_t* size) {
  if (id == MAIN) {
    *bottom = g_main_bottom;
    *size = g_main_size;
  } else {
    *bottom = static_cast<char*>(g_slots[size_t(id)].map) + g_page;
    *size = FIBER_STACK;
  }
}
#endif

// Called by the context that has just been resumed.
void arrived(int me) {
  g_cur = me;
  if (me != MAIN && g_slots[size_t(me)].unwind) throw FiberUnwind{};
}

[[noreturn, gnu::cold, gnu::noinline]] void switch_refused() {
  write_str("\nZUV: a switch of processes inside ");
  write_str(g_no_switch);
  write_str(", which must not wait; the program stops.\n");
  abort();
}

void do_switch(int to) {
  int me = g_cur;
  if (to == me) return;
  g_from = me;
  g_cur = to;
  ctx::fiber& target = to == MAIN ? g_main : g_slots[size_t(to)].cont;
#if defined(ZUV_ASAN)
  void* fake = nullptr;
  const void* b;
  size_t sz;
  asan_target(to, &b, &sz);
  __sanitizer_start_switch_fiber(&fake, b, sz);
#endif
  ctx::fiber back = std::move(target).resume();
#if defined(ZUV_ASAN)
  const void* ob;
  size_t osz;
  __sanitizer_finish_switch_fiber(fake, &ob, &osz);
  if (g_from == MAIN) {
    g_main_bottom = ob;
    g_main_size = osz;
  }
#endif
  file_continuation(std::move(back));
  arrived(me);
}

}  // namespace

bool fiber_create(int id, std::function<void()> entry, std::string name) {
  if (id < 0) return false;
  install_handler();
  if (size_t(id) >= g_slots.size()) g_slots.resize(size_t(id) + 1);
  if (g_slots[size_t(id)].alive) {
    if (g_cur == id) return false;  // cannot replace the running fiber
    fiber_destroy(id);
  }
  Slot& s = g_slots[size_t(id)];
  size_t size = FIBER_STACK + g_page;
  void* m = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                 -1, 0);
  if (m == MAP_FAILED) return false;
  mprotect(m, g_page, PROT_NONE);
  s.map = m;
  s.map_size = size;
  s.name = std::move(name);
  s.unwind = false;
  s.alive = true;
  s.cont = ctx::fiber(std::allocator_arg, GuardedStack{m, size},
                      [id, entry = std::move(entry)](ctx::fiber&& caller) mutable {
#if defined(ZUV_ASAN)
                        const void* ob;
                        size_t osz;
                        __sanitizer_finish_switch_fiber(nullptr, &ob, &osz);
                        if (g_from == MAIN) {
                          g_main_bottom = ob;
                          g_main_size = osz;
                        }
#endif
                        file_continuation(std::move(caller));
                        try {
                          arrived(id);
                          entry();
                          // An entry that returns ends like a destroyed one.
                        } catch (FiberUnwind&) {
                        }
                        Slot& me = g_slots[size_t(id)];
                        me.alive = false;
                        me.unwind = false;
                        me.map = nullptr;  // Boost unmaps the stack once we have left it
                        int to = g_ender;
                        g_ender = MAIN;
                        g_from = id;
                        g_cur = to;
                        ctx::fiber& target = to == MAIN ? g_main : g_slots[size_t(to)].cont;
#if defined(ZUV_ASAN)
                        const void* b;
                        size_t sz;
                        asan_target(to, &b, &sz);
                        __sanitizer_start_switch_fiber(nullptr, b, sz);
#endif
                        return std::move(target);
                      });
  return true;
}

bool fiber_exists(int id) { return id >= 0 && size_t(id) < g_slots.size() && g_slots[size_t(id)].alive; }

void fiber_switch(int id) {
  if (!fiber_exists(id)) return;
  if (g_no_switch) [[unlikely]] switch_refused();
  do_switch(id);
}

void fiber_switch_main() {
  if (g_cur == MAIN) return;
  if (g_no_switch) [[unlikely]] switch_refused();
  do_switch(MAIN);
}

int fiber_current() { return g_cur; }

void fiber_destroy(int id) {
  if (!fiber_exists(id) || id == g_cur) return;
  Slot& s = g_slots[size_t(id)];
  if (!s.cont) {
    s.alive = false;
    return;
  }
  s.unwind = true;
  g_ender = g_cur;
  do_switch(id);  // the fiber unwinds and comes back here as it ends
  g_slots[size_t(id)].cont = ctx::fiber();
}

void fiber_destroy_all() {
  for (size_t i = 0; i < g_slots.size(); ++i)
    if (int(i) != g_cur) fiber_destroy(int(i));
  if (g_cur == MAIN) g_slots.clear();
}

NoSwitch::NoSwitch(const char* who) : prev_(g_no_switch) { g_no_switch = who; }
NoSwitch::~NoSwitch() { g_no_switch = prev_; }

int fiber_of_guard(const void* addr) {
  const char* a = static_cast<const char*>(addr);
  for (size_t i = 0; i < g_slots.size(); ++i) {
    const Slot& s = g_slots[i];
    if (!s.map) continue;
    const char* m = static_cast<const char*>(s.map);
    // The guard page, and a little below it (a large frame may jump over).
    if (a >= m - 16 * g_page && a < m + g_page) return int(i);
  }
  return -1;
}

}  // namespace plat
