// The epoll loop, the one-shot calls, the output calls and the tick behind
// platform/pump.h.
//
// Owns the one epoll descriptor of the program. Calls and ticks are merged in
// time order so that a simulated day replays the same way every time. On the
// real clock a pump that fell far behind (the program was stopped) catches up
// at most MAX_CATCHUP ticks and drops the rest rather than flooding the kernel.
// A descriptor whose input is held keeps its owner's events but is watched
// without EPOLLIN until the lent input room reaches INPUT_RESUME again.
#include "platform/pump.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/durable.h"
#include "platform/fiber.h"

namespace plat {
namespace {

constexpr uint64_t MAX_CATCHUP = 91;  // about five seconds of ticks

struct Watch {
  uint32_t gen;
  FdHandler fn;
  uint32_t events = 0;  // what the owner watches for
  bool held = false;    // input held back (hold_input): EPOLLIN is left out
};

struct Pump {
  int ep = -1;
  uint32_t gen = 0;
  std::map<int, std::shared_ptr<Watch>> watches;
  // Calls by (due time, id): the id keeps equal due times in order.
  std::map<std::pair<uint64_t, uint64_t>, std::function<void()>> calls;
  std::map<uint64_t, uint64_t> call_due;  // id -> due
  uint64_t next_call_id = 1;
  // Output calls in the order made (few: one per port at most).
  std::vector<std::pair<uint64_t, std::function<void()>>> output;
  uint64_t output_since = 0;  // nticks when the oldest of them was made
  std::map<int, std::shared_ptr<std::function<void()>>> ticks;
  int next_tick_id = 1;
  uint64_t next_tick = 0;
  uint32_t epoch = 0;
  uint64_t nticks = 0;
  size_t (*input_room)() = nullptr;
  int held = 0;  // watches with their input held
  uint64_t holds = 0;
};

Pump& P() {
  static Pump p;
  return p;
}

int epfd() {
  Pump& p = P();
  if (p.ep < 0) p.ep = epoll_create1(EPOLL_CLOEXEC);
  return p.ep;
}

bool apply_watch(int fd, const Watch& w, int op) {
  epoll_event ev{};
  ev.events = w.held ? w.events & ~uint32_t(EPOLLIN) : w.events;
  ev.data.u64 = (uint64_t(w.gen) << 32) | uint32_t(fd);
  return epoll_ctl(P().ep, op, fd, &ev) == 0;
}

// Held descriptors are watched for input again once the input has room.
void resume_input() {
  Pump& p = P();
  if (p.held == 0 || input_room() < INPUT_RESUME) return;
  for (auto& [fd, w] : p.watches)
    if (w->held) {
      w->held = false;
      apply_watch(fd, *w, EPOLL_CTL_MOD);
    }
  p.held = 0;
}

// The tick schedule starts again whenever the clock is switched.
void sync_tick_schedule(uint64_t now) {
  Pump& p = P();
  if (p.epoch != clock_epoch() || p.next_tick == 0) {
    p.epoch = clock_epoch();
    p.next_tick = now + TICK_MS;
  }
}

int run_tick() {
  Pump& p = P();
  ++p.nticks;
  int n = 0;
  // A tick handler may cancel or add tick handlers: walk by id, and keep
  // the running handler alive while it runs.
  for (int id = 0;;) {
    auto it = p.ticks.upper_bound(id);
    if (it == p.ticks.end()) break;
    id = it->first;
    auto fn = it->second;
    NoSwitch guard("a tick handler of the pump");
    (*fn)();
    ++n;
  }
  return n;
}

// Runs due calls and ticks in time order. Calls made while running wait for
// the next poll, so a call that keeps re-arming itself "now" cannot spin.
int run_due() {
  Pump& p = P();
  uint64_t now = mono_ms();
  sync_tick_schedule(now);
  if (!sim_active() && now > p.next_tick + MAX_CATCHUP * TICK_MS) {
    uint64_t behind = (now - p.next_tick) / TICK_MS;
    p.next_tick += (behind - MAX_CATCHUP) * TICK_MS;
  }
  uint64_t id_limit = p.next_call_id;
  int n = 0;
  for (;;) {
    auto it = p.calls.begin();
    while (it != p.calls.end() && it->first.second >= id_limit) ++it;
    bool call_due = it != p.calls.end() && it->first.first <= now;
    bool tick_due = p.next_tick <= now;
    if (!call_due && !tick_due) break;
    if (call_due && (!tick_due || it->first.first <= p.next_tick)) {
      auto fn = std::move(it->second);
      p.call_due.erase(it->first.second);
      p.calls.erase(it);
      NoSwitch guard("a call of the pump");
      fn();
      ++n;
    } else {
      p.next_tick += TICK_MS;
      n += run_tick();
    }
  }
  return n;
}

int run_ready(int timeout_ms) {
  Pump& p = P();
  resume_input();
  if (p.watches.empty()) {
    if (timeout_ms > 0) {
      // Nothing to watch: sleep on the (empty) epoll set all the same.
      epoll_event ev;
      epoll_wait(epfd(), &ev, 1, timeout_ms);
    }
    return 0;
  }
  epoll_event evs[64];
  int k = epoll_wait(epfd(), evs, 64, timeout_ms);
  if (k <= 0) return 0;
  int n = 0;
  for (int i = 0; i < k; ++i) {
    int fd = int(evs[i].data.u64 & 0xFFFFFFFFu);
    uint32_t gen = uint32_t(evs[i].data.u64 >> 32);
    auto it = p.watches.find(fd);
    if (it == p.watches.end() || it->second->gen != gen) continue;  // unwatched meanwhile
    auto w = it->second;
    NoSwitch guard("a descriptor handler of the pump");
    w->fn(evs[i].events);
    ++n;
  }
  return n;
}

int run_output() {
  Pump& p = P();
  if (p.output.empty()) return 0;
  // What leaves was promised by the files written before it: one sync of
  // each for all of it.
  sync_before_output();
  std::vector<std::pair<uint64_t, std::function<void()>>> now;
  now.swap(p.output);
  int n = 0;
  for (auto& [id, fn] : now) {
    NoSwitch guard("an output call of the pump");
    fn();
    ++n;
  }
  return n;
}

uint64_t next_deadline() {
  Pump& p = P();
  uint64_t d = p.next_tick;
  if (!p.calls.empty() && p.calls.begin()->first.first < d) d = p.calls.begin()->first.first;
  return d;
}

}  // namespace

bool watch_fd(int fd, uint32_t events, FdHandler handler) {
  Pump& p = P();
  if (fd < 0 || epfd() < 0) return false;
  auto w = std::make_shared<Watch>(Watch{++p.gen, std::move(handler), events});
  auto old = p.watches.find(fd);
  bool had = old != p.watches.end();
  // The owner watching its descriptor anew keeps its input held.
  if (had) w->held = old->second->held;
  if (!apply_watch(fd, *w, had ? EPOLL_CTL_MOD : EPOLL_CTL_ADD)) {
    if (!had || errno != ENOENT || !apply_watch(fd, *w, EPOLL_CTL_ADD)) return false;
  }
  p.watches[fd] = std::move(w);
  return true;
}

bool modify_fd(int fd, uint32_t events) {
  Pump& p = P();
  auto it = p.watches.find(fd);
  if (it == p.watches.end()) return false;
  it->second->events = events;
  return apply_watch(fd, *it->second, EPOLL_CTL_MOD);
}

void unwatch_fd(int fd) {
  Pump& p = P();
  auto it = p.watches.find(fd);
  if (it == p.watches.end()) return;
  epoll_ctl(p.ep, EPOLL_CTL_DEL, fd, nullptr);  // fails harmlessly if fd was closed
  if (it->second->held) --p.held;
  p.watches.erase(it);
}

void set_input_room(size_t (*room)()) { P().input_room = room; }

size_t input_room() {
  const Pump& p = P();
  return p.input_room ? p.input_room() : SIZE_MAX;
}

void hold_input(int fd) {
  Pump& p = P();
  auto it = p.watches.find(fd);
  if (it == p.watches.end() || it->second->held) return;
  it->second->held = true;
  ++p.held;
  ++p.holds;
  apply_watch(fd, *it->second, EPOLL_CTL_MOD);
}

uint64_t input_holds() { return P().holds; }

uint64_t call_at(uint64_t at_ms, std::function<void()> fn) {
  Pump& p = P();
  uint64_t id = p.next_call_id++;
  p.calls.emplace(std::make_pair(at_ms, id), std::move(fn));
  p.call_due[id] = at_ms;
  return id;
}

uint64_t call_output(std::function<void()> fn) {
  Pump& p = P();
  uint64_t id = p.next_call_id++;
  if (p.output.empty()) p.output_since = p.nticks;
  p.output.emplace_back(id, std::move(fn));
  return id;
}

void cancel_output(uint64_t id) {
  auto& o = P().output;
  for (auto it = o.begin(); it != o.end(); ++it)
    if (it->first == id) {
      o.erase(it);
      return;
    }
}

bool output_waiting() { return !P().output.empty(); }

int64_t output_age() {
  const Pump& p = P();
  return p.output.empty() ? -1 : int64_t(p.nticks - p.output_since);
}

int pump_output() { return run_output(); }

void cancel_call(uint64_t id) {
  Pump& p = P();
  auto it = p.call_due.find(id);
  if (it == p.call_due.end()) return;
  p.calls.erase(std::make_pair(it->second, id));
  p.call_due.erase(it);
}

int on_tick(std::function<void()> fn) {
  Pump& p = P();
  int id = p.next_tick_id++;
  p.ticks.emplace(id, std::make_shared<std::function<void()>>(std::move(fn)));
  return id;
}

void cancel_tick(int id) { P().ticks.erase(id); }

uint64_t pump_ticks() { return P().nticks; }

int pump_poll(bool end_turn) {
  int n = run_ready(0);
  n += run_due();
  return end_turn ? n + run_output() : n;
}

namespace {

// The waiting of pump_wait, without the output.
int wait_once() {
  uint64_t now = mono_ms();
  sync_tick_schedule(now);
  // Something already due: no waiting at all.
  int n = run_due();
  if (n > 0) return n + run_ready(0);
  uint64_t d = next_deadline();
  now = mono_ms();
  if (sim_active()) {
    n = run_ready(0);
    if (n > 0) return n + run_due();
    if (d > now) sim_advance_ms(d - now);
    return run_due();
  }
  // The host waits its own milliseconds: on the fast clock a wait is the
  // rate times shorter (rounded up, so that it never spins short of due).
  const uint64_t rate = uint64_t(clock_rate());
  int timeout = d > now ? int((d - now + rate - 1) / rate) : 0;
  n = run_ready(timeout);
  return n + run_due();
}

}  // namespace

int pump_wait() {
  // The caller has nothing left to run: the turn's output leaves first, and
  // what it woke (a printer's mark, a far end at once) is not slept over.
  if (int n = run_output(); n > 0) return n + pump_poll();
  const int n = wait_once();
  return n + run_output();
}

void pump_reset() {
  Pump& p = P();
  for (auto& [fd, w] : p.watches) epoll_ctl(p.ep, EPOLL_CTL_DEL, fd, nullptr);
  p.watches.clear();
  p.held = 0;
  p.calls.clear();
  p.call_due.clear();
  p.output.clear();
  p.ticks.clear();
  p.next_tick = 0;
  p.nticks = 0;
}

}  // namespace plat
