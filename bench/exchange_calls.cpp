// Calls through the exchange: 500 subscriber pairs on 8 emulated boards
// (each board served by the board emulator in a process of its own over a
// unix socket), every line running the exchange line process, the clock
// process flushing the store's files, the day's call records kept. Caller k
// (line k, direction 20) calls subscriber k (line 500 + k, a direction of
// its own with the number 400000 + k) in a loop: the call, the six digits,
// the conversation (both type 20 codes at 50 baud, one code every 150 ms),
// the caller's clear, a pause; the called subscriber answers the centre's
// call and both confirm the centre's clears. A feeder process plays all
// 1,000 teleprinters.
//
// Counters: calls_per_s, conversations begun per second; connect_ms_p99,
// the 99th percentile of the time from the caller's last digit to the
// called subscriber's call from the centre (target at most 500 ms);
// cpu_pct, the centre's share of one core while the pairs call (target
// under 10%).
//
// Run: build/release/bench/bench_exchange_calls. The far ends listen on
// 127.0.0.1 from port 30000 + (pid % 20000) upwards, 128 per board.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_exchange.h"
#include "exchange/line.h"

namespace {

constexpr int PAIRS = 500, LINES = 2 * PAIRS;
constexpr double SETTLE_S = 15.0, MEASURE_S = 40.0;

bench::Boards g_boards(LINES);
int g_go_pipe[2] = {-1, -1};
int g_result_pipe[2] = {-1, -1};
bench::Offices g_centre;
double g_share = -1;

using bench::ANSWER;
using bench::ANSWERED;
using bench::CALL;
using bench::CLEAR;
using bench::digits_of;
using bench::now_ms;

// One teleprinter of the feeder and its step of the call.
enum Step { IDLE, CALLING, DIALLING, WAIT_CONNECT, TALK, CLEARED };
struct Far {
  Step st = IDLE;
  bench::Keys keys;
  int64_t next_call = 0, last_digit = 0;
};

// The feeder: plays the pairs for the settling and the measuring windows
// and writes the connect times (ms) and the calls begun in the measuring
// window down the result pipe.
pid_t start_feeder() {
  if (pid_t pid = bench::fork_reporting_feeder(g_go_pipe, g_result_pipe)) return pid;
  // The centre's clears of the connects' calls are confirmed below.
  const std::vector<int> fds = bench::dial_subscribers(g_boards, LINES);
  std::vector<Far> far(LINES);
  const int64_t start = now_ms();
  const int64_t measure_from = start + int64_t(SETTLE_S * 1000), measure_to = measure_from + int64_t(MEASURE_S * 1000);
  // The callers begin one after another across 5 s.
  for (int k = 0; k < PAIRS; ++k) far[size_t(k)].next_call = start + 4000 + k * 5000 / PAIRS;
  const std::string talk(20, char(3));  // a letter, 20 times
  std::vector<int32_t> connect_ms;
  int32_t begun = 0;
  auto heard = [&](int i, char c, int64_t t) {
    Far& f = far[size_t(i)];
    const int fd = fds[size_t(i)];
    if (c == CLEAR) {
      // Every clear of the centre is confirmed.
      (void)!write(fd, &CLEAR, 1);
      if (i < PAIRS && f.st != IDLE) {
        // The call is over (or never began): the next after a pause.
        f.st = IDLE;
        f.keys.out.clear();
        f.next_call = t + 2500;
      }
      if (i >= PAIRS) f.keys.out.clear();
    } else if (c == CALL && i >= PAIRS) {
      // The called subscriber: answers, and talks.
      Far& caller = far[size_t(i - PAIRS)];
      if (caller.st == WAIT_CONNECT && t >= measure_from && t < measure_to)
        connect_ms.push_back(int32_t(t - caller.last_digit));
      (void)!write(fd, &ANSWER, 1);
      f.keys = {talk, t + 500};
    } else if (c == ANSWERED && i < PAIRS) {
      if (f.st == CALLING) {
        f.st = DIALLING;
        f.keys = {digits_of(400000 + i), t + 1200};  // after the invitation
      } else if (f.st == WAIT_CONNECT) {
        f.st = TALK;
        f.keys = {talk, t + 1000};
        if (t >= measure_from && t < measure_to) ++begun;
      }
    }
  };
  auto step = [&](int i, int64_t t) {
    Far& f = far[size_t(i)];
    const int fd = fds[size_t(i)];
    if (i < PAIRS && f.st == IDLE && t >= f.next_call) {
      (void)!write(fd, &CALL, 1);
      f.st = CALLING;
    }
    if (f.keys.type(fd, t)) {
      if (f.st == DIALLING) {
        f.st = WAIT_CONNECT;
        f.last_digit = t;
      } else if (f.st == TALK) {
        f.st = CLEARED;
        (void)!write(fd, &CLEAR, 1);
      }
    }
  };
  bench::play(fds, measure_to, heard, step);
  (void)!write(g_result_pipe[1], &begun, sizeof begun);
  const int32_t count = int32_t(connect_ms.size());
  (void)!write(g_result_pipe[1], &count, sizeof count);
  (void)!write(g_result_pipe[1], connect_ms.data(), connect_ms.size() * sizeof(int32_t));
  close(g_result_pipe[1]);
  for (;;) pause();
}

void console() {
  bench::wait_s(1.0);  // every line process has started
  (void)!write(g_go_pipe[1], "g", 1);
  bench::wait_s(SETTLE_S);
  g_share = bench::measure(MEASURE_S).share;
  bench::wait_s(4.0);  // the feeder has written its figures
  proc_exit_to_main();
}

// The callers' direction (incoming only, so never hunted) and a direction
// for each called subscriber.
std::string directions() {
  std::string s = std::string(bench::DIRECTIONS_HEAD) + "N020 NAT ZUV-KK ABA 000020 M 000 000 (11111) 0 CALLERS\r\n" +
                  bench::EXCHANGE_TIMES;
  for (int l = 0; l < PAIRS; ++l) {
    char row[64];
    std::snprintf(row, sizeof row, "L%03d/050 %03d 0 I 00000000000000000 0 0 00 00 0\r\n", l, l % 100 + 1);
    s += row;
  }
  s += "Z123020 A\r\nE;\r\n";
  for (int k = 0; k < PAIRS; ++k) s += bench::subscriber_direction(100 + k, 400000 + k, PAIRS + k);
  return s;
}

bool set_up() {
  if (!g_boards.start_emulators("exchange")) return bench::fail("the board emulators");
  g_boards.children.push_back(start_feeder());
  if (!g_centre.start(g_boards, LINES, directions(), 700, 2000, console, dial_ckk)) return false;
  return bench::keep_call_records(g_boards, LINES);
}

void tear_down() { bench::Offices::stop(g_boards); }

void BM_ExchangeCalls(benchmark::State& state) {
  if (!bench::run(state, set_up, tear_down, "the centre could not start")) return;
  int32_t begun = 0, count = 0;
  std::vector<int32_t> ms;
  if (bench::read_whole(g_result_pipe[0], &begun, sizeof begun) &&
      bench::read_whole(g_result_pipe[0], &count, sizeof count) && count > 0) {
    ms.resize(size_t(count));
    if (!bench::read_whole(g_result_pipe[0], ms.data(), ms.size() * sizeof(int32_t))) ms.clear();
  }
  close(g_result_pipe[0]);
  std::sort(ms.begin(), ms.end());
  const double p99 = bench::percentile(ms, 99), p50 = bench::percentile(ms, 50);
  state.counters["calls_per_s"] = begun / MEASURE_S;
  state.counters["connect_ms_p99"] = p99;
  state.counters["cpu_pct"] = g_share * 100;
  std::printf("\n%d subscriber pairs at 50 baud calling, conversing and clearing in a loop:\n", PAIRS);
  std::printf("  %.1f conversations begun per second (%d in %.0f s)\n", begun / MEASURE_S, begun, MEASURE_S);
  std::printf("  from the last digit to the called line's call: median %.0f ms, 99th percentile %.0f ms "
              "(target <= 500 ms; %d calls)\n",
              p50, p99, count);
  std::printf("  centre CPU %.2f%% of one core (target < 10%%)\n", g_share * 100);
}

}  // namespace

BENCHMARK(BM_ExchangeCalls)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
