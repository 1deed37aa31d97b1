// An idle centre: the most processes the kernel addresses, 1,024 (1,022
// lines, the clock and the console: an event's line field has 10 bits),
// waiting in get_rs_p on the real clock for ten seconds. Prints the CPU
// share of one core. Target: under 1%.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "kernel/kernel.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "platform/clock.h"

namespace {

constexpr int kSlots = 1024;

void console() {
  timer_start_n(PROC_FON, 10);
  do get_rs_p();
  while (!(ACT_PROC.sourc == EV_TIMER && ACT_PROC.s == CODE_TIMER));
  proc_exit_to_main();
}

double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_IdleKernel(benchmark::State& st) {
  plat::use_real_clock();
  double share = 0;
  for (auto _ : st) {
    kernel_reset();
    if (!proc_start_start(kSlots)) {
      st.SkipWithError("no process slots");
      return;
    }
    YprStart();
    time_start(kSlots, kSlots - 2);
    for (int k = 0; k < kSlots - 1; ++k) proc_start_st(k, f_null, 0);
    proc_start_st(kSlots - 1, console, 0);
    // As the start-up does: every process gets its one-second timer.
    for (int k = 0; k < kSlots; ++k) timer_start_n(k, 1);
    START_ZUV = 0;
    enableWriteToBufRead = TRUE;
    double c0 = cpu_seconds();
    auto t0 = std::chrono::steady_clock::now();
    proc_go();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    share = (cpu_seconds() - c0) / wall * 100.0;
    st.SetIterationTime(wall);
  }
  kernel_reset();
  st.counters["cpu_percent"] = share;
  std::printf("idle kernel of %d processes: %.2f%% of one core (target < 1%%)\n", kSlots, share);
}

}  // namespace

BENCHMARK(BM_IdleKernel)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
