// Two whole centres exchanging telegrams of 1,000 characters both ways,
// joined either by the LAN link (scripts/lay-out-two-centres-lan.sh: one
// sending and one receiving LAN line each, the network drivers on loopback
// UDP) or by their two trunks at 50 baud (scripts/lay-out-two-centres.sh),
// both centres on the fast clock from one origin (tests/support/centre.h).
// In each centre a test body on line 3 hands `--offered` telegrams a second
// for the other centre to its store, each carrying the clock's milliseconds
// of the moment it entered; a test body on line 2 (office 1, where the
// other centre's telegrams are routed) takes each one the store gives it,
// and the moment it leaves, less the one written in it, is its latency.
// Counted over the measured window, after the link works and a warm-up:
//   lan_delivered_per_s (trunk_delivered_per_s)  telegrams that left the
//                     second centre, both ways, per second of the clock;
//   lan_latency_p50_ms, lan_latency_p99_ms (trunk_...)  from entering the
//                     first centre to leaving the second, ms of the clock;
//   cpu_pct_a, cpu_pct_b  each centre's CPU time per second of its clock.
//
// Run: build/release/bench/bench_lan_link [--rate=N] [--offered=N] [--seconds=N]
//   rate: how many times faster than the host the clock runs (4: the LAN
//   link's 3-s answer time-out is then 0.75 s of a busy host); offered:
//   telegrams a second each centre hands in (2); seconds: the measured
//   window on the centres' clock (120). Both links are measured in turn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/linestate.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "run/run.h"
#include "store/store.h"
#include "super/start.h"
#include "tables/desln.h"
#include "bench_two.h"

namespace {

constexpr int kLinkLines[2] = {4, 5}, kSink = 2, kSource = 3, kSize = 1000;
int g_rate = 4, g_offered = 2, g_seconds = 120;

using namespace bench_two;

// Line 3: once both link lines work, `offered` telegrams a second.
void source() {
  proc_wait_start_zuv();
  while (TABLIN[kLinkLines[0]].state_line != S_PB || TABLIN[kLinkLines[1]].state_line != S_PB) wait_second();
  std::ofstream(g_out + "/ready.txt") << "1";
  const int offered = std::atoi(std::getenv("ZUV_BENCH_OFFERED"));
  const std::string filler = cp866::from_utf8("ТЕКСТ ТЕЛЕГРАММЫ ДЛЯ ИЗМЕРЕНИЯ СКОРОСТИ ПО СЕТИ=\r\n");
  for (uint32_t n = 1;; ++n) {
    for (int k = 0; k < offered; ++k) {
      char head[160];
      std::snprintf(head, sizeof head, "ЗЦЗЦ 001 П %03d101\r\nМОСКВА ИВАНОВУ ВРЕМЯ %llu НОМЕР %u\r\n", g_route,
                    static_cast<unsigned long long>(plat::mono_ms()), n * 100 + unsigned(k));
      std::string t = cp866::from_utf8(head);
      const std::string end = cp866::from_utf8("НННН  ");
      while (t.size() + filler.size() + end.size() <= size_t(kSize)) t += filler;
      t.append(size_t(kSize) - end.size() - t.size(), ' ');
      t += end;
      hand_in(t);
    }
    wait_second();
  }
}

test_body body_for(int line) { return line == kSource ? source : line == kSink ? sink : nullptr; }

void run_link(benchmark::State& state, bool lan) {
  Two t;
  t.maker = lan ? "lay-out-two-centres-lan.sh" : "lay-out-two-centres.sh";
  t.rate = g_rate;
  t.offered = g_offered;
  t.seconds = g_seconds;
  t.warmup_s = 30;
  t.lan = lan;
  if (lan) t.args = {"-ND"};
  t.body_for = body_for;
  t.prefix = lan ? "lan_" : "trunk_";
  measure(state, t);
}

void BM_LanLink(benchmark::State& state) { run_link(state, true); }
void BM_TrunkLink(benchmark::State& state) { run_link(state, false); }

BENCHMARK(BM_LanLink)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_TrunkLink)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rate=", 7) == 0) g_rate = std::max(2, std::atoi(argv[i] + 7));
    else if (std::strncmp(argv[i], "--offered=", 10) == 0) g_offered = std::max(1, std::atoi(argv[i] + 10));
    else if (std::strncmp(argv[i], "--seconds=", 10) == 0) g_seconds = std::max(10, std::atoi(argv[i] + 10));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
