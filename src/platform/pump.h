// The pump: the one place that asks the operating system for I/O. Descriptors
// (terminal, board links, printers, datagram socket) are watched with epoll;
// one-shot calls and the 55-ms tick are driven by the clock of
// platform/clock.h.
//
// Handlers (descriptor handlers, due calls, tick handlers) run synchronously
// on the stack of whoever calls pump_poll()/pump_wait(): in the centre that is
// the fiber of the process that runs the kernel's event selection. They must
// be short, must not switch fibers (no get_rs_p, no yields: a switch inside
// a handler stops the program with a report, platform/fiber.h NoSwitch) and
// may watch, unwatch, call_at and cancel freely, also for themselves.
//
// Output calls are the group commit: what the program queued for its links
// and printers leaves together at the end of a turn, after one sync of each
// durable file the turn wrote (platform/durable.h), so that one sync per file
// covers every answer of the turn. pump_poll() and pump_wait() end the turn
// when they have run their handlers; the kernel, which polls the pump while
// processes still have events to run, keeps the output until they have run
// (pump_poll(false), then pump_output()).
//
// With the simulated clock pump_wait() never sleeps: when no descriptor is
// ready it moves the simulated clock on to the next due tick or call.
// Fails softly: watch_fd/modify_fd return false when epoll refuses (the
// caller reports it); an interrupted wait simply returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace plat {

inline constexpr uint64_t TICK_MS = 55;

using FdHandler = std::function<void(uint32_t revents)>;

// Watches fd for events (EPOLLIN, EPOLLOUT, ...). A second watch of the same
// fd replaces the first.
bool watch_fd(int fd, uint32_t events, FdHandler handler);
bool modify_fd(int fd, uint32_t events);
void unwatch_fd(int fd);

// One-shot call at monotonic time `at_ms` (plat::mono_ms()); returns its id
// (never 0). A call due now runs at the next poll.
uint64_t call_at(uint64_t at_ms, std::function<void()> fn);
void cancel_call(uint64_t id);

// Runs fn on every tick (every 55 ms of the clock); returns its id (never 0).
int on_tick(std::function<void()> fn);
void cancel_tick(int id);
// Ticks run since the pump was last reset.
uint64_t pump_ticks();

// An output call: fn hands what is queued for one link or printer to it. It
// runs once, at the end of the turn; returns its id (never 0).
uint64_t call_output(std::function<void()> fn);
void cancel_output(uint64_t id);
// Output calls wait for the end of the turn.
bool output_waiting();
// Ticks the oldest output call waiting has waited; -1 when none waits.
int64_t output_age();
// Ends the turn: the written durable files are synced (sync_before_output),
// then every output call waiting runs, in the order they were made (calls
// made meanwhile wait for the next turn). Returns how many ran.
int pump_output();

// Runs every ready descriptor handler, due call and due tick without
// blocking, then, with end_turn, the output (pump_output). Returns how many
// handlers and output calls it ran.
int pump_poll(bool end_turn = true);
// Sends the output waiting; then, unless that woke something, blocks until a
// descriptor is ready, a call is due or the next tick is due, runs them and
// sends what they queued. Returns how many handlers and output calls it ran.
int pump_wait();

// Receive flow control of the links whose bytes become events of the
// program's input ring. The ring's owner lends, once at start, how many more
// events the links may give it now (set_input_room). A reader of such a
// link reads no more bytes than that allows and, when it allows none, holds
// its descriptor (hold_input): the pump stops watching it for input, so the
// bytes wait in the host's buffers (the socket's window holds the far end)
// and nothing already read is dropped. Held descriptors are watched again
// once the input has room for INPUT_RESUME events.
inline constexpr size_t INPUT_RESUME = 1024;
void set_input_room(size_t (*room)());
// Events the input may take from the links now; SIZE_MAX when none is lent.
size_t input_room();
void hold_input(int fd);
// Times a descriptor was held since the program began (benchmarks).
uint64_t input_holds();

// Forgets every watch, call, output call and tick handler (start-up and
// tests); the lent input room stays.
void pump_reset();

}  // namespace plat
