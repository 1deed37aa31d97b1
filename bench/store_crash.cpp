// The crash drivers of tests/support/crash.h run long: a power loss cut at
// every write and sync of a long store workload (also after the host wrote
// back some unsynced pages), and many rounds of the real program killed
// with SIGKILL at random moments. Prints the rounds (cut
// positions and kills) survived and the telegrams checked; a failure is
// printed and the benchmark reports an error.
//
// Run: build/release/bench/bench_store_crash [--steps=N] [--kills=N] [--seed=N]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/crash.h"

namespace {

int g_steps = 4000, g_kills = 200;
unsigned g_seed = 1;

void report(benchmark::State& st, const char* what, const zuvtest::CrashReport& r) {
  st.counters["rounds_survived"] = double(r.failures.empty() ? r.positions : 0);
  st.counters["telegrams_checked"] = double(r.telegrams);
  std::printf("%s: %ld rounds survived, %ld starts checked, %ld telegrams checked%s\n", what, r.positions,
              r.restarts, r.telegrams, r.failures.empty() ? "" : ", FAILED:");
  if (!r.failures.empty()) {
    std::printf("%s\n", r.failures.c_str());
    st.SkipWithError("a promise was broken");
  }
}

void BM_PowerCuts(benchmark::State& st) {
  for (auto _ : st) report(st, "power cuts", zuvtest::power_cut_sweep(g_steps, g_seed));
}

// The host wrote back some unsynced pages before each cut.
void BM_PowerCutsWriteBack(benchmark::State& st) {
  for (auto _ : st)
    report(st, "power cuts after a partial write-back", zuvtest::power_cut_sweep(g_steps, g_seed, 1, true));
}

void BM_Kills(benchmark::State& st) {
  for (auto _ : st) report(st, "SIGKILL", zuvtest::kill_rounds(g_kills, g_seed));
}

}  // namespace

BENCHMARK(BM_PowerCuts)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PowerCutsWriteBack)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Kills)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--steps=", 8) == 0) g_steps = std::atoi(argv[i] + 8);
    if (std::strncmp(argv[i], "--kills=", 8) == 0) g_kills = std::atoi(argv[i] + 8);
    if (std::strncmp(argv[i], "--seed=", 7) == 0) g_seed = unsigned(std::atoi(argv[i] + 7));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
