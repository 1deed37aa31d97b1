// The indexing workstation's round trip on the demo centre, run whole on
// the fast clock with raw far ends: office 1 (line 2) hands in telegrams
// for 100500, the index of the workstation's own direction 017, one after
// the other (the next once the workstation has the block of the last); the
// workstation's far end (line 13, 50 baud) answers each block with office
// 2's index, "99 100201", and the telegram moves on into office 2's queue.
// Each round trip is the block out at 50 baud (some 90 codes), the answer
// in (some 25 codes) and the centre's work in between.
//
// Counters (the centre's clock, once the first block has come):
//   indexed_per_s  telegrams indexed per second of the centre's clock;
//   round_trip_s   the mean time from one block's end to the next's;
//   cpu_pct        the centre's CPU time per second of its clock: its
//                  share of one core on the real clock.
//
// Run: build/release/bench/bench_wrmit_indexing [--rate=N] [--telegrams=N]
//   rate: how many times faster than the host the centre's clock runs (20);
//   telegrams: how many go through (20).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include "kernel/kernel.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/pump.h"
#include "support/centre.h"
#include "support/ports.h"
#include "support/report.h"
#include "support/telegraph.h"
#include "tables/desln.h"

namespace {

constexpr int OFFICE = 2, WRMIT = 13;
int g_rate = 20, g_telegrams = 20;

double cpu_s() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The two far ends, one step per tick of the centre's pump.
struct Run {
  int base = 0, phase = 0, ticks = 0, sent = 0, blocks = 0;
  std::string report, heard;
  zuvtest::FarEnd office, ws;
  zuvtest::Reg reg = zuvtest::Reg::none;
  uint64_t first_ms = 0;
  double first_cpu = 0;
  std::map<std::string, std::string> seen;

  void send_telegram() {
    ++sent;
    char h[32];
    std::snprintf(h, sizeof h, "ЗЦЗЦ %03d П 100500\n", sent);
    office.send(zuvtest::codes_of(std::string(h) + "МОСКВА ПЕТРОВУ=\nТЕКСТ НА ИНДЕКСАЦИЮ=\nИВАНОВ\nНННН  "));
  }
  void step() {
    switch (phase) {
      case 0:
        if (!START_ZUV && TABLIN && TABLIN[OFFICE].loc_ln && TABLIN[WRMIT].loc_ln && ++ticks > 40) {
          office.dial(base + OFFICE);
          ws.dial(base + WRMIT);
          ticks = 0;
          phase = 1;
        }
        return;
      case 1:
        if (++ticks < 20) return;
        for (zuvtest::FarEnd* f : {&office, &ws}) f->send(zuvtest::codes_of("ЗЦЗЦ КС ВАШ 000=000 НННН  "));
        ticks = 0;
        phase = 2;
        return;
      case 2:
        if (++ticks < 60) return;
        office.take();
        ws.take();
        send_telegram();
        phase = 3;
        return;
      default:
        break;
    }
    office.take();
    heard += zuvtest::text_of(ws.take(), reg);
    // A block is whole at the line end after its unique number.
    const size_t un = heard.find("УН:");
    if (un == std::string::npos || heard.find("\r\n", un) == std::string::npos) return;
    heard.erase(0, heard.find("\r\n", un) + 2);
    if (++blocks == 1) {
      first_ms = plat::mono_ms();
      first_cpu = cpu_s();
    }
    ws.send(zuvtest::codes_of("ЗЦЗЦ КС 99 100201 НННН  ", reg));
    if (sent < g_telegrams) send_telegram();
    if (blocks == g_telegrams) finish();
  }
  void finish() {
    // The last answer is read and the telegram moved on within a few
    // seconds of the centre's clock.
    const uint64_t end = plat::mono_ms();
    const double s = double(end - first_ms) / 1000.0;
    seen["seconds"] = std::to_string(s);
    seen["cpu"] = std::to_string(cpu_s() - first_cpu);
    seen["blocks"] = std::to_string(blocks);
    write();
    zuvtest::inject_exit();
    phase = 9;
  }
  void write() {
    seen["indexed"] = std::to_string(TABLIN[WRMIT].count_tr);
    zuvtest::write_report(report, seen);
  }
};
Run g_run;

void BM_WrmitIndexing(benchmark::State& state) {
  std::map<std::string, std::string> seen;
  for (auto _ : state) {
    zuvtest::CentreOptions o = zuvtest::demo_centre();
    o.env = {{"ZUV_DRIVES_D", ZUV_SOURCE_DIR "/data"}};
    const int base = zuvtest::free_tcp_ports(24);
    o.env.push_back({"ZUV_EMULATOR_PORT_BASE", std::to_string(base)});
    o.env.push_back({"ZUV_EMULATOR_FAR", "raw"});
    zuvtest::on_fast_clock(o, g_rate, int64_t(std::time(nullptr)));
    char tmpl[] = "/tmp/zuv_wrmit_bench_XXXXXX";
    const std::string report = std::string(mkdtemp(tmpl)) + "/report.txt";
    o.in_centre = [&] {
      g_run.base = base;
      g_run.report = report;
      plat::on_tick([] { g_run.step(); });
    };
    o.timeout_s = 600;
    const zuvtest::CentreResult r = zuvtest::run_centre(o);
    seen = zuvtest::read_report(report);
    std::remove(report.c_str());
    if (r.timed_out || seen.empty()) {
      state.SkipWithError("the round trips did not end");
      return;
    }
  }
  const double s = std::atof(seen["seconds"].c_str()), cpu = std::atof(seen["cpu"].c_str());
  const int blocks = std::atoi(seen["blocks"].c_str());
  const double rate = s > 0 ? (blocks - 1) / s : 0;
  state.counters["indexed_per_s"] = rate;
  state.counters["round_trip_s"] = blocks > 1 ? s / (blocks - 1) : 0;
  state.counters["cpu_pct"] = s > 0 ? 100.0 * cpu / s : 0;
  std::printf("\nThe demo's workstation at 50 baud, the centre's clock %d times the host's:\n", g_rate);
  std::printf("  %d blocks answered, %s telegrams indexed on to office 2\n", blocks, seen["indexed"].c_str());
  std::printf("  %.4f telegrams indexed per second of the centre's clock (%.1f s a round trip)\n", rate,
              blocks > 1 ? s / (blocks - 1) : 0.0);
  std::printf("  centre CPU %.2f%% of one core on the real clock\n", s > 0 ? 100.0 * cpu / s : 0.0);
}

}  // namespace

BENCHMARK(BM_WrmitIndexing)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv) {
  for (int k = 1; k < argc; ++k) {
    if (std::strncmp(argv[k], "--rate=", 7) == 0) g_rate = std::atoi(argv[k] + 7);
    if (std::strncmp(argv[k], "--telegrams=", 12) == 0) g_telegrams = std::atoi(argv[k] + 12);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
