// The mean wall time of one call of f over a benchmark's iterations, in
// milliseconds: the figure the window benchmarks report as their counter.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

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
