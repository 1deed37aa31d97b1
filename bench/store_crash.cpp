// The crash drivers of tests/support/crash.h run long: a power loss cut at
// every write and sync of a long store workload (also after the host wrote
// back some unsynced pages), and many rounds of the real program killed
// with SIGKILL at random moments. Prints the rounds (cut
// positions and kills) survived and the telegrams checked; a failure is
// printed and the benchmark reports an error.
//
// The offices' rounds (office lines whose far ends send again what got no
// answer, killed 1,000 times) count every telegram whose acknowledgement
// reached its office: kill_rounds, acknowledged, and lost, duplicated and
// corrupt, which must stay 0.
//
// Run: build/release/bench/bench_store_crash [--steps=N] [--kills=N] [--office-kills=N] [--seed=N]
// (--benchmark_filter=OfficeKills for those alone)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/crash.h"

namespace {

int g_steps = 4000, g_kills = 200, g_office_kills = 1000;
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

// The offices' kill rounds: every telegram whose acknowledgement reached
// its office is stored once, whole.
void BM_OfficeKills(benchmark::State& st) {
  for (auto _ : st) {
    const zuvtest::OfficeCrashReport r = zuvtest::office_kill_rounds(g_office_kills, g_seed, 700, "mixed", "030000");
    st.counters["kill_rounds"] = double(r.kill_rounds);
    st.counters["acknowledged"] = double(r.acknowledged);
    st.counters["lost"] = double(r.lost);
    st.counters["duplicated"] = double(r.duplicated);
    st.counters["corrupt"] = double(r.corrupt);
    std::printf("office kills: %ld rounds (%ld at a chosen write), %ld acknowledged, %ld stored, %ld sent again; "
                "%ld lost, %ld duplicated, %ld corrupt%s\n",
                r.kill_rounds, r.chosen_writes, r.acknowledged, r.stored, r.repeats, r.lost, r.duplicated, r.corrupt,
                r.failures.empty() ? "" : ", FAILED:");
    if (!r.failures.empty()) {
      std::printf("%s\n", r.failures.c_str());
      st.SkipWithError("a promise was broken");
    }
  }
}

}  // namespace

BENCHMARK(BM_PowerCuts)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PowerCutsWriteBack)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Kills)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_OfficeKills)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--steps=", 8) == 0) g_steps = std::atoi(argv[i] + 8);
    if (std::strncmp(argv[i], "--kills=", 8) == 0) g_kills = std::atoi(argv[i] + 8);
    if (std::strncmp(argv[i], "--office-kills=", 15) == 0) g_office_kills = std::atoi(argv[i] + 15);
    if (std::strncmp(argv[i], "--seed=", 7) == 0) g_seed = unsigned(std::atoi(argv[i] + 7));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
