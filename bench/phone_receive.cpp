// Telephone-taking office lines handing in telegrams with their phone
// form: 200 telephone office lines at 50 baud on the emulated boards (the
// board emulator in processes of their own over unix sockets), every line
// running the telephone office's process, the clock process flushing the
// store's files, the demo centre's tariff codes. A feeder plays every
// office's teleprinter at 50 baud (one code every 150 ms): it opens the
// link, then types telegram after telegram, back to back, each with its
// tariff line, addressee, sender's address and name, followed by "ДА" for
// the cost. Every telegram is checked, priced, agreed, stored and counted
// in the line's day figures; the office gets the cost and receipt messages.
//
// Counters: cpu_pct, the centre's share of one core (user + system time of
// this process over wall time) while all lines hand in (target: under
// 10%); stored_per_s, telegrams stored per second.
//
// Run: build/release/bench/bench_phone_receive.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench_offices.h"
#include "telegram/country.h"
#include "telegram/tariff.h"

namespace {

constexpr int LINES = 200;
constexpr double SETTLE_S = 40.0, MEASURE_S = 60.0;
constexpr int32_t SLOTS_OF_ARCHIVE = 20000;

bench::Boards g_boards(LINES);
int g_go_pipe[2] = {-1, -1};
bench::Offices g_offices;
double g_share = -1, g_rate = 0;
uint32_t g_stored = 0;
char g_cd[32] = "C:\\CODES.CFG", g_country[32] = "C:\\COUNTRY.CFG";

using bench::append_codes;
using bench::wait_s;

// The codes of telegram number n as a telephone office types it, with the
// office's "ДА" to its cost.
std::string phone_codes(int n, uint8_t& reg) {
  char head[48];
  std::snprintf(head, sizeof head, "ЗЦЗЦ %03d С 200123\r\n", n);
  std::string s;
  append_codes(s,
               cp866::from_utf8(std::string(head) + "1234567 +12 1030 СР=\r\nИВАНОВУ МОСКВА+\r\nЛЕНИНА 5+\r\n"
                                "ПЕТРОВ+\r\nТЕКСТ ТЕЛЕГРАММЫ ДЛЯ ИЗМЕРЕНИЯ\r\nНННН  ДА"),
               reg);
  return s;
}

std::string office_stream() {
  return bench::office_stream([](int n, uint8_t& reg) { return phone_codes(n, reg); });
}

// The feeder: one code into every far end every 150 ms, the offices
// starting one after another across the time of one telegram.
pid_t start_feeder() {
  if (pid_t pid = bench::fork_feeder(g_go_pipe)) return pid;
  const std::string stream = office_stream();
  const int per_telegram = bench::codes_per_telegram(stream);
  bench::wait_go(g_go_pipe[0]);
  bench::feed_50_baud(stream, per_telegram, LINES, [](int i) { return g_boards.port(i); });
}

void console() {
  NAME_CD = g_cd;
  NAME_COUNT = g_country;
  count_st();
  proc1_st_cod();
  wait_s(2.0);
  (void)!write(g_go_pipe[1], "g", 1);
  wait_s(SETTLE_S);
  const uint32_t s0 = UNIC_COMM;
  const bench::Window w = bench::measure(MEASURE_S);
  g_share = w.share;
  g_stored = UNIC_COMM - s0;
  g_rate = g_stored / w.wall_s;
  proc_exit_to_main();
}

// The three directions every file needs, one telephone office direction
// with all the lines, the trunk to centre 200 its telegrams wait for.
std::string directions() { return bench::office_directions("ORT", "11111000000000000", LINES); }

bool set_up() {
  if (!g_boards.start_emulators("phone")) return bench::fail("the board emulators");
  for (const char* f : {"CODES.CFG", "COUNTRY.CFG"}) {
    std::ifstream in(std::string(ZUV_SOURCE_DIR) + "/data/demo/" + f, std::ios::binary);
    std::ofstream(g_boards.dir + "/" + f, std::ios::binary) << in.rdbuf();
  }
  g_boards.children.push_back(start_feeder());
  return g_offices.start(g_boards, LINES, directions(), 100, SLOTS_OF_ARCHIVE, console, odp_pt);
}

void tear_down() { bench::Offices::stop(g_boards); }

void BM_PhoneReceive(benchmark::State& state) {
  if (!bench::run(state, set_up, tear_down, "the centre could not start")) return;
  state.counters["cpu_pct"] = g_share * 100;
  state.counters["stored_per_s"] = g_rate;
  const int per_telegram = bench::codes_per_telegram(office_stream());
  std::printf("\n%d telephone office lines at 50 baud, handing in phone-form telegrams back to back\n"
              "(a telegram of %d codes every %.2f s an office, %.2f a second expected):\n",
              LINES, per_telegram, per_telegram * 0.15, LINES / (per_telegram * 0.15));
  std::printf("  centre CPU %.2f%% of one core (target < 10%%), %.2f telegrams stored per second "
              "(%u in %.0f s)\n",
              g_share * 100, g_rate, g_stored, MEASURE_S);
}

}  // namespace

BENCHMARK(BM_PhoneReceive)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
