// Office lines receiving telegrams into the store: 1,000 duplex office
// lines at 50 baud on 8 emulated boards, each board served by the board
// emulator in a process of its own over a unix socket, every line running
// the office line process, the clock process flushing the store's files at
// the parameter file's periods, the current archive on local disk (/tmp).
// A feeder process plays every office's teleprinter at 50 baud (one code
// every 150 ms): it opens the link with the control group, then types
// telegram after telegram, back to back, each numbered as the centre
// expects. Every telegram is checked and stored with its passport.
//
// Counters: cpu_pct, the centre's share of one core (user + system time of
// this process over wall time) while all lines receive (target: under 10%);
// stored_per_s, telegrams stored per second.
//
// Run: build/release/bench/bench_office_receive. The far ends listen on
// 127.0.0.1 from port 30000 + (pid % 20000) upwards, 128 per board.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_offices.h"

namespace {

constexpr int LINES = 1000;
constexpr double SETTLE_S = 20.0, MEASURE_S = 30.0;
constexpr int32_t SLOTS_OF_ARCHIVE = 20000;

bench::Boards g_boards(LINES);
int g_go_pipe[2] = {-1, -1};
bench::Offices g_offices;
double g_share = -1, g_rate = 0;
uint32_t g_stored = 0;
int g_ring_peak = 0;
uint64_t g_holds = 0;  // times a link was held because the ring was nearly full

using bench::wait_s;

std::string office_stream() {
  return bench::office_stream([](int n, uint8_t& reg) { return bench::telegram_codes(n, 200123, reg); });
}

// The feeder: waits for the word, then types one code into every far end
// every 150 ms (50 baud at 7.5 units a character). The offices start one
// after another across the time of one telegram, so that their telegrams
// end spread evenly over time and any window counts the same share.
pid_t start_feeder() {
  if (pid_t pid = bench::fork_feeder(g_go_pipe)) return pid;
  const std::string stream = office_stream();
  const int per_telegram = bench::codes_per_telegram(stream);
  bench::wait_go(g_go_pipe[0]);
  bench::feed_50_baud(stream, per_telegram, LINES, [](int i) { return g_boards.port(i); });
}

void console() {
  wait_s(2.0);  // every office process has started and called its office
  (void)!write(g_go_pipe[1], "g", 1);
  wait_s(SETTLE_S);  // the links are open and the first telegrams are in
  const uint32_t s0 = UNIC_COMM;
  const bench::Window w = bench::measure(MEASURE_S);
  g_share = w.share;
  g_stored = UNIC_COMM - s0;
  g_rate = g_stored / w.wall_s;
  g_ring_peak = w.ring_peak;
  g_holds = w.holds;
  proc_exit_to_main();
}

// The directions: the three every file needs, one office direction with
// all the lines, the trunk to centre 200 its telegrams wait for.
std::string directions() { return bench::office_directions("ODP", "00000000000000000", LINES); }

bool set_up() {
  if (!g_boards.start_emulators("office")) return bench::fail("the board emulators");
  g_boards.children.push_back(start_feeder());
  return g_offices.start(g_boards, LINES, directions(), 100, SLOTS_OF_ARCHIVE, console);
}

void tear_down() { bench::Offices::stop(g_boards); }

void BM_OfficeReceive(benchmark::State& state) {
  if (!bench::run(state, set_up, tear_down, "the centre could not start")) return;
  state.counters["cpu_pct"] = g_share * 100;
  state.counters["stored_per_s"] = g_rate;
  state.counters["ring_peak"] = g_ring_peak;
  state.counters["link_holds"] = double(g_holds);
  const int per_telegram = bench::codes_per_telegram(office_stream());
  std::printf("\n%d office lines at 50 baud on 8 boards, receiving back to back into the store\n"
              "(a telegram of %d codes every %.2f s an office, %.1f a second expected):\n",
              LINES, per_telegram, per_telegram * 0.15, LINES / (per_telegram * 0.15));
  std::printf("  centre CPU %.2f%% of one core (target < 10%%), %.1f telegrams stored per second "
              "(%u in %.0f s)\n",
              g_share * 100, g_rate, g_stored, MEASURE_S);
  std::printf("  input ring at most %d of %d events (links held at %d, their codes waiting in the\n"
              "  sockets: %llu times)\n",
              g_ring_peak, RSBUF_SIZE, RSBUF_LINK_MARK, (unsigned long long)g_holds);
}

}  // namespace

BENCHMARK(BM_OfficeReceive)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
