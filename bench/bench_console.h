// What the window benchmarks share: the console on the headless screen
// with the shipped format file, and the mean wall time of one call of f
// over a benchmark's iterations, in milliseconds (their counter).
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

#include "console/syswin.h"
#include "console/window.h"
#include "messages/messages.h"
#include "platform/drives.h"
#include "platform/settings.h"

// Drive C on the shipped data, its format file open, the system windows
// made; false without the format file.
inline bool bench_console() {
  plat::settings_set("drives", "C", ZUV_SOURCE_DIR "/data");
  plat::dos_chdir("C:\\");
  const bool ok = checkMsg("ZUV_FRM", 1) != 0;
  WN_start(1);
  wn_create_all();
  return ok;
}

template <class F>
double timed(benchmark::State& state, F f) {
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  return total / double(state.iterations());
}
