// One event from one process to another: posted into the input ring, taken
// by the event selection and resumed in get_rs_p. The console and line 0
// play ping-pong; the time of a round trip is that of two events.
// Target: at most 100 ns per event in the release build.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "kernel/kernel.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "platform/clock.h"
#include "platform/pump.h"

namespace {

constexpr int kRounds = 200000;

// Started by its first event, which it answers like every later one.
void pong() {
  for (;;) {
    write_inp_rs(make_siors(EV_CMD, PROC_FON, 2));
    get_rs_p();
  }
}

void ping() {
  for (int i = 0; i < kRounds; ++i) {
    write_inp_rs(make_siors(EV_CMD, 0, 1));
    do get_rs_p();
    while (ACT_PROC.sourc != EV_CMD);
  }
  proc_exit_to_main();
}

void boot() {
  kernel_reset();
  proc_start_start(3);
  YprStart();
  time_start(3, 1);
  proc_start_st(0, pong, 0);
  proc_start_st(2, ping, 0);
  START_ZUV = 0;
  enableWriteToBufRead = TRUE;
}

void BM_EventToAnotherProcess(benchmark::State& st) {
  plat::use_real_clock();
  double total_ns = 0;
  int64_t events = 0;
  for (auto _ : st) {
    boot();
    auto t0 = std::chrono::steady_clock::now();
    proc_go();
    auto t1 = std::chrono::steady_clock::now();
    double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
    st.SetIterationTime(ns / 1e9);
    total_ns += ns;
    events += 2 * kRounds;
  }
  kernel_reset();
  st.SetItemsProcessed(events);
  st.counters["ns_per_event"] = total_ns / double(events);
  std::printf("kernel events: %.1f ns per event (target <= 100 ns)\n", total_ns / double(events));
}

}  // namespace

BENCHMARK(BM_EventToAnotherProcess)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
