// Two whole centres joined by 64 trunks at 50 baud, telegrams flowing both
// ways: the harness of the two-centre test (tests/support/centre.h, the
// data directories from scripts/lay-out-two-centres.sh with 64 trunks on a
// third board, both centres on the fast clock from one origin). In each
// centre a test body on line 3 hands `--offered` telegrams a second for the
// other centre to its store, each carrying the clock's milliseconds of the
// moment it entered; a test body on line 2 (the office direction the other
// centre's telegrams are routed to) takes each one the store gives it,
// and the moment it leaves the centre, less the one written in it, is its
// latency (one time base: the fast clock reads the same in both
// processes). Counted over the measured window, after the trunks have
// restored and a warm-up:
//   delivered_per_s   telegrams that left the second centre, both ways, per
//                     second of the centres' clock;
//   latency_p50_ms, latency_p99_ms  from entering the first centre to
//                     leaving the second, in milliseconds of their clock;
//   cpu_pct_a, cpu_pct_b  each centre's CPU time per second of its clock:
//                     the share of one core it needs on the real clock.
//
// Beside it the same two centres exchange telegrams of 1,000 characters,
// joined either by the LAN link (BM_LanLink: scripts/lay-out-two-centres-lan.sh,
// one sending and one receiving LAN line each, the network drivers on
// loopback UDP; counters lan_delivered_per_s, lan_latency_p50_ms,
// lan_latency_p99_ms) or by their two trunks at 50 baud (BM_TrunkLink:
// trunk_...), the source waiting for lines 4 and 5 to work.
//
// Run: build/release/bench/bench_two_centres [--rate=N] [--offered=N] [--seconds=N]
//        [--link-rate=N] [--link-seconds=N] [--benchmark_filter=...]
//   rate: how many times faster than the host the centres' clock runs (10);
//   offered: telegrams a second each centre hands in (2); seconds: the
//   measured window on the centres' clock (300); link-rate and
//   link-seconds the same for the two link benchmarks (4: the LAN link's
//   3-s answer time-out is then 0.75 s of a busy host; 120).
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

constexpr int kTrunks = 64, kFirstTrunk = 24, kSink = 2, kSource = 3;
constexpr int kLinkLines[2] = {4, 5}, kSize = 1000;
int g_rate = 10, g_offered = 2, g_seconds = 300, g_link_rate = 4, g_link_seconds = 120;

// ---------------------------------------------------------------- in a centre

using namespace bench_two;

// Line 3: once every trunk works, `g_offered` telegrams a second.
void source() {
  proc_wait_start_zuv();
  for (;;) {
    int working = 0;
    for (int k = 0; k < kTrunks; ++k) working += TABLIN[kFirstTrunk + k].state_line == S_PB;
    if (working == kTrunks) break;
    wait_second();
  }
  std::ofstream(g_out + "/ready.txt") << "1";
  const int offered = std::atoi(std::getenv("ZUV_BENCH_OFFERED"));
  for (uint32_t n = 1;; ++n) {
    for (int k = 0; k < offered; ++k) {
      char head[64];
      std::snprintf(head, sizeof head, "ЗЦЗЦ 001 П %03d101\r\n", g_route);
      char body[96];
      std::snprintf(body, sizeof body, "МОСКВА ИВАНОВУ ВРЕМЯ %llu НОМЕР %u\r\nНННН  ",
                    static_cast<unsigned long long>(plat::mono_ms()), n * 100 + unsigned(k));
      const std::string t = cp866::from_utf8(std::string(head) + body);
      hand_in(t);
    }
    wait_second();
  }
}

test_body body_for(int line) { return line == kSource ? source : line == kSink ? sink : nullptr; }

// Line 3: once both link lines work, `offered` telegrams a second.
void source_link() {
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

test_body body_for_link(int line) { return line == kSource ? source_link : line == kSink ? sink : nullptr; }

// ---------------------------------------------------------------- the harness

void BM_TwoCentres(benchmark::State& state) {
  Two t;
  t.maker = "lay-out-two-centres.sh";
  t.extra = std::to_string(kTrunks);
  t.span = kFirstTrunk + kTrunks;
  t.rate = g_rate;
  t.offered = g_offered;
  t.seconds = g_seconds;
  t.body_for = body_for;
  t.not_ready = "the trunks did not restore";
  measure(state, t);
}

BENCHMARK(BM_TwoCentres)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void run_link(benchmark::State& state, bool lan) {
  Two t;
  t.maker = lan ? "lay-out-two-centres-lan.sh" : "lay-out-two-centres.sh";
  t.rate = g_link_rate;
  t.offered = g_offered;
  t.seconds = g_link_seconds;
  t.warmup_s = 30;
  t.lan = lan;
  if (lan) t.args = {"-ND"};
  t.body_for = body_for_link;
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
    else if (std::strncmp(argv[i], "--link-rate=", 12) == 0) g_link_rate = std::max(2, std::atoi(argv[i] + 12));
    else if (std::strncmp(argv[i], "--link-seconds=", 15) == 0)
      g_link_seconds = std::max(10, std::atoi(argv[i] + 15));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
