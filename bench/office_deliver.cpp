// Telegrams through the centre from office to office: 1,000 duplex office
// lines at 50 baud on 8 emulated boards (each board's emulator a process of
// its own over a unix socket), half of them receiving and half sending.
// Receiving office i types a telegram for the direction of sending office
// i every 40 s (a telegram of ~95 codes takes ~14 s at 50 baud); the centre
// checks and stores it, routes it to that direction and sends it out on its
// line (~175 codes with preamble, header and closing line, ~26 s), confirmed
// into queue 2. The clock process runs as in the centre (flushes, the
// attention pass). The far ends live in one feeder process that types into
// the receiving offices on the 150-ms grid of 50 baud and reads the sending
// ones every 5 ms.
//
// Counters: delivered_per_s, telegrams confirmed per second; latency_p50_ms
// and latency_p99_ms, from the moment the last code of a telegram was
// written into the receiving office's far end to the first code of it the
// sending office's far end read (one character time of 150 ms of the
// emulator's wire is in it: the first code arrives when it has gone out
// whole); cpu_pct, the centre's share of one core (user + system time of
// this process over wall time) while all this runs (target: under 10%).
//
// Run: build/release/bench/bench_office_deliver. The far ends listen on
// 127.0.0.1 from port 30000 + (pid % 20000) upwards, 128 per board.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_offices.h"

namespace {

constexpr int LINES = 1000, PAIRS = LINES / 2;
constexpr double SETTLE_S = 60.0, MEASURE_S = 60.0;
constexpr int EVERY_TICKS = 267;  // a telegram every 40 s a receiving office
constexpr int FIRST_NAPR = 100;   // sending office i: direction 100 + i, index 400000 + i
constexpr int32_t SLOTS_OF_ARCHIVE = 20000;

bench::Boards g_boards(LINES);
int g_go_pipe[2] = {-1, -1};
bench::Offices g_offices;
double g_share = -1, g_rate = 0, g_p50 = -1, g_p99 = -1;
uint32_t g_delivered = 0;
size_t g_samples = 0;
int g_ring_peak = 0;
uint64_t g_holds = 0;  // times a link was held because the ring was nearly full
std::string g_latency_file;

using bench::append_codes;
using bench::LINK_OPEN;
using bench::wait_s;

// The codes of one telegram of receiving office i, number n.
std::string telegram_codes(int i, int n, uint8_t& reg) { return bench::telegram_codes(n, 400000 + i, reg); }

double now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The feeder: waits for the word; opens every link; then each receiving
// office types its telegrams, one code every 150 ms, one telegram every
// 40 s, the offices spread across those 40 s; every 5 ms it reads what the
// sending offices got. A telegram's latency is from its last code written
// to the first code its sending office reads after it. After the settling
// and the measuring time it writes the latencies of the telegrams that
// ended while measuring to g_latency_file.
pid_t start_feeder() {
  if (pid_t pid = bench::fork_feeder(g_go_pipe)) return pid;
  bench::wait_go(g_go_pipe[0]);
  std::vector<int> rx(PAIRS, -1), tx(PAIRS, -1);
  for (int i = 0; i < PAIRS; ++i) {
    rx[i] = bench::dial_far(g_boards.port(i));
    tx[i] = bench::dial_far(g_boards.port(PAIRS + i));
  }
  std::string open;
  {
    uint8_t reg = REG_UNKNOWN;
    append_codes(open, cp866::from_utf8(LINK_OPEN), reg);
  }
  std::vector<std::string> stream(PAIRS);
  std::vector<uint8_t> reg(PAIRS, REG_UNKNOWN);
  std::vector<size_t> at(PAIRS, 0);
  std::vector<int> number(PAIRS, 0), wait(PAIRS, 0);
  std::vector<double> ended(PAIRS, -1);  // the last code of the telegram on its way, -1 none
  std::vector<double> lat;
  const double t0 = now_ms() + 1000;  // the call of each connect is answered first
  while (now_ms() < t0) usleep(1000);
  // The links, all at once.
  for (size_t k = 0; k < open.size(); ++k) {
    for (int i = 0; i < PAIRS; ++i) {
      if (rx[i] >= 0) (void)!write(rx[i], &open[k], 1);
      if (tx[i] >= 0) (void)!write(tx[i], &open[k], 1);
    }
    usleep(150000);
  }
  for (int i = 0; i < PAIRS; ++i) wait[i] = 20 + i * EVERY_TICKS / PAIRS;  // 3 s for the answers
  const double start = now_ms(), from = start + (SETTLE_S - 3) * 1000, to = from + MEASURE_S * 1000;
  bool written = false;
  char buf[4096];
  for (long tick = 0;; ++tick) {
    const double due = start + tick * 150.0;
    for (int i = 0; i < PAIRS; ++i) {
      if (rx[i] < 0) continue;
      if (at[i] == stream[i].size()) {
        if (wait[i] > 0) {
          --wait[i];
          continue;
        }
        number[i] = number[i] % 999 + 1;
        stream[i] = telegram_codes(i, number[i], reg[i]);
        at[i] = 0;
      }
      (void)!write(rx[i], &stream[i][at[i]++], 1);
      if (at[i] == stream[i].size()) {
        ended[i] = now_ms();
        wait[i] = EVERY_TICKS - int(stream[i].size());
      }
    }
    // Reading the sending offices until the next code is due.
    while (now_ms() < due + 150.0) {
      for (int i = 0; i < PAIRS; ++i) {
        if (tx[i] < 0) continue;
        for (ssize_t n; (n = read(tx[i], buf, sizeof buf)) > 0;) {
          bool code = false;
          for (ssize_t k = 0; k < n && !code; ++k) code = uint8_t(buf[k]) < 32;
          if (code && ended[i] >= 0) {
            if (ended[i] >= from && ended[i] < to) lat.push_back(now_ms() - ended[i]);
            ended[i] = -1;
          }
        }
      }
      usleep(5000);
    }
    if (!written && now_ms() > to + 30000) {
      std::ofstream out(g_latency_file + ".tmp");
      for (double v : lat) out << v << '\n';
      out.close();
      std::filesystem::rename(g_latency_file + ".tmp", g_latency_file);
      written = true;
    }
  }
}

// Telegrams confirmed into queue 2 of the sending offices' directions.
uint32_t delivered() {
  uint32_t n = 0;
  for (int i = 0; i < PAIRS; ++i)
    if (const SCAT* c = cat_yk(FIRST_NAPR + i)) n += c->KCOMM[10];
  return n;
}

void console() {
  wait_s(2.0);  // every office process has started and called its office
  (void)!write(g_go_pipe[1], "g", 1);
  wait_s(SETTLE_S);  // the links are open and telegrams go through
  const uint32_t d0 = delivered();
  const bench::Window w = bench::measure(MEASURE_S);
  g_share = w.share;
  g_delivered = delivered() - d0;
  g_rate = g_delivered / w.wall_s;
  g_ring_peak = w.ring_peak;
  g_holds = w.holds;
  // The feeder's latencies of the telegrams that ended while measuring.
  for (int k = 0; k < 120 && !std::filesystem::exists(g_latency_file); ++k) wait_s(1.0);
  std::vector<double> lat;
  std::ifstream in(g_latency_file);
  for (double v; in >> v;) lat.push_back(v);
  std::sort(lat.begin(), lat.end());
  g_samples = lat.size();
  if (!lat.empty()) {
    g_p50 = lat[lat.size() / 2];
    g_p99 = lat[std::min(lat.size() - 1, lat.size() * 99 / 100)];
  }
  proc_exit_to_main();
}

// The directions: the three every file needs, one office direction with
// the receiving lines, and one direction for each sending office.
std::string directions() {
  std::string s = std::string(bench::DIRECTIONS_HEAD) +
      "N030 NOP ZUV_T  ODP 123456 M 000 000 (11111) 0 OFFICES\r\n";
  char row[96];
  for (int l = 0; l < PAIRS; ++l) {
    std::snprintf(row, sizeof row, "L%03d/050 %03d 0 B 00000000000000000 0 0 00 00 0\r\n", l, l % 100 + 1);
    s += row;
  }
  s += "Z123250\r\nE;\r\n";
  for (int i = 0; i < PAIRS; ++i) {
    std::snprintf(row, sizeof row, "N%03d NOP ZUV_T  ODP %06d M 000 000 (11111) 0 TO %d\r\n", FIRST_NAPR + i,
                  500000 + i, i);
    s += row;
    std::snprintf(row, sizeof row, "L%03d/050 001 0 O 00000000000000000 0 0 00 00 0\r\nZ%06d\r\nE;\r\n",
                  PAIRS + i, 400000 + i);
    s += row;
  }
  return s;
}

bool set_up() {
  if (!g_boards.start_emulators("deliver")) return bench::fail("the board emulators");
  g_latency_file = g_boards.dir + "/latency.txt";
  g_boards.children.push_back(start_feeder());
  return g_offices.start(g_boards, LINES, directions(), FIRST_NAPR + PAIRS, SLOTS_OF_ARCHIVE, console);
}

void tear_down() { bench::Offices::stop(g_boards); }

void BM_OfficeDeliver(benchmark::State& state) {
  if (!bench::run(state, set_up, tear_down, "the centre could not start")) return;
  state.counters["delivered_per_s"] = g_rate;
  state.counters["latency_p50_ms"] = g_p50;
  state.counters["latency_p99_ms"] = g_p99;
  state.counters["cpu_pct"] = g_share * 100;
  state.counters["ring_peak"] = g_ring_peak;
  state.counters["link_holds"] = double(g_holds);
  std::printf("\n%d office lines at 50 baud on 8 boards, %d receiving and %d sending\n"
              "(a telegram every 40 s a receiving office: %.1f a second offered):\n",
              LINES, PAIRS, PAIRS, PAIRS / 40.0);
  std::printf("  %.1f telegrams delivered per second (%u in %.0f s)\n", g_rate, g_delivered, MEASURE_S);
  std::printf("  latency from the last code received to the first code sent: median %.0f ms, 99%% %.0f ms"
              " (%zu telegrams)\n",
              g_p50, g_p99, g_samples);
  std::printf("  centre CPU %.2f%% of one core (target < 10%%); input ring at most %d of %d events"
              " (links held at %d: %llu times)\n",
              g_share * 100, g_ring_peak, RSBUF_SIZE, RSBUF_LINK_MARK, (unsigned long long)g_holds);
}

}  // namespace

BENCHMARK(BM_OfficeDeliver)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
