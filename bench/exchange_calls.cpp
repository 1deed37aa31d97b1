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
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_offices.h"
#include "exchange/exchange.h"
#include "exchange/line.h"
#include "exchange/records.h"
#include "tables/params.h"

namespace {

constexpr int PAIRS = 500, LINES = 2 * PAIRS;
constexpr double SETTLE_S = 15.0, MEASURE_S = 40.0;
constexpr int CODE_MS = 150;  // 50 baud

bench::Boards g_boards(LINES);
int g_go_pipe[2] = {-1, -1};
int g_result_pipe[2] = {-1, -1};
bench::Offices g_centre;
double g_share = -1;

// Raw bytes of the line signals as the emulator passes them.
constexpr char CALL = 'K', CLEAR = 'J', ANSWER = '*', ANSWERED = 'M';

int64_t now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// One teleprinter of the feeder and its step of the call.
enum Step { IDLE, CALLING, DIALLING, WAIT_CONNECT, TALK, CLEARED };
struct Far {
  int fd = -1;
  Step st = IDLE;
  std::string out;       // codes still to type, one every 150 ms
  int64_t next_code = 0, next_call = 0, last_digit = 0;
  int seen_answered = 0;
};

// The figures shift and the six digits' codes.
std::string digits_of(int number) {
  char t[8];
  std::snprintf(t, sizeof t, "%06d", number);
  uint8_t reg = REG_UNKNOWN;
  std::string s;
  bench::append_codes(s, t, reg);
  return s;
}

// The feeder: plays the pairs for the settling and the measuring windows
// and writes the connect times (ms) and the calls begun in the measuring
// window down the result pipe.
pid_t start_feeder() {
  if (pipe(g_result_pipe) != 0) return -1;
  if (pid_t pid = bench::fork_feeder(g_go_pipe)) {
    close(g_result_pipe[1]);
    return pid;
  }
  close(g_result_pipe[0]);
  bench::wait_go(g_go_pipe[0]);
  std::vector<Far> far(LINES);
  for (int i = 0; i < LINES; ++i) far[size_t(i)].fd = bench::dial_far(g_boards.port(i));
  // A connect is a call to the centre: each is cleared at once, and the
  // centre's clears are confirmed below.
  usleep(1000000);
  for (const Far& f : far) (void)!write(f.fd, &CLEAR, 1);
  const int64_t start = now_ms();
  const int64_t measure_from = start + int64_t(SETTLE_S * 1000), measure_to = measure_from + int64_t(MEASURE_S * 1000);
  // The callers begin one after another across 5 s.
  for (int k = 0; k < PAIRS; ++k) far[size_t(k)].next_call = start + 4000 + k * 5000 / PAIRS;
  const std::string talk(20, char(3));  // a letter, 20 times
  std::vector<int32_t> connect_ms;
  int32_t begun = 0;
  std::vector<pollfd> p(LINES);
  for (int i = 0; i < LINES; ++i) p[size_t(i)] = {far[size_t(i)].fd, POLLIN, 0};
  while (now_ms() < measure_to) {
    poll(p.data(), p.size(), 10);
    const int64_t t = now_ms();
    for (int i = 0; i < LINES; ++i) {
      Far& f = far[size_t(i)];
      if (f.fd < 0) continue;
      char buf[256];
      const ssize_t n = (p[size_t(i)].revents & POLLIN) ? read(f.fd, buf, sizeof buf) : 0;
      for (ssize_t k = 0; k < n; ++k) {
        const char c = buf[k];
        if (c == CLEAR) {
          // Every clear of the centre is confirmed.
          (void)!write(f.fd, &CLEAR, 1);
          if (i < PAIRS && f.st != IDLE) {
            // The call is over (or never began): the next after a pause.
            f.st = IDLE;
            f.out.clear();
            f.next_call = t + 2500;
          }
          if (i >= PAIRS) f.out.clear();
        } else if (c == CALL && i >= PAIRS) {
          // The called subscriber: answers, and talks.
          Far& caller = far[size_t(i - PAIRS)];
          if (caller.st == WAIT_CONNECT && t >= measure_from && t < measure_to)
            connect_ms.push_back(int32_t(t - caller.last_digit));
          (void)!write(f.fd, &ANSWER, 1);
          f.out = talk;
          f.next_code = t + 500;
        } else if (c == ANSWERED && i < PAIRS) {
          if (f.st == CALLING) {
            f.st = DIALLING;
            f.out = digits_of(400000 + i);
            f.next_code = t + 1200;  // after the invitation
          } else if (f.st == WAIT_CONNECT) {
            f.st = TALK;
            f.out = talk;
            f.next_code = t + 1000;
            if (t >= measure_from && t < measure_to) ++begun;
          }
        }
      }
      if (i < PAIRS && f.st == IDLE && t >= f.next_call) {
        (void)!write(f.fd, &CALL, 1);
        f.st = CALLING;
      }
      if (!f.out.empty() && t >= f.next_code) {
        (void)!write(f.fd, f.out.data(), 1);
        f.out.erase(0, 1);
        f.next_code = t + CODE_MS;
        if (f.out.empty() && f.st == DIALLING) {
          f.st = WAIT_CONNECT;
          f.last_digit = t;
        } else if (f.out.empty() && f.st == TALK) {
          f.st = CLEARED;
          (void)!write(f.fd, &CLEAR, 1);
        }
      }
    }
  }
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
  std::string s = std::string(bench::DIRECTIONS_HEAD) + "N020 NAT ZUV-KK ABA 000020 M 000 000 (11111) 0 CALLERS\r\n"
                  "S0 00 000000 06 000000 0 0 0 0 07 05 05 010 0 0 0 0 0 0 0 0 0 0 0 05 02 05 0 2000 0000 0000 05000 0\r\n";
  for (int l = 0; l < PAIRS; ++l) {
    char row[64];
    std::snprintf(row, sizeof row, "L%03d/050 %03d 0 I 00000000000000000 0 0 00 00 0\r\n", l, l % 100 + 1);
    s += row;
  }
  s += "Z123020 A\r\nE;\r\n";
  for (int k = 0; k < PAIRS; ++k) {
    char d[320];
    std::snprintf(d, sizeof d,
                  "N%03d NAT ZUV-KK ABA %06d M 000 000 (11111) 0 SUB\r\n"
                  "S0 00 000000 06 000000 0 0 0 0 07 05 05 010 0 0 0 0 0 0 0 0 0 0 0 05 02 05 0 2000 0000 0000 05000 0\r\n"
                  "L%03d/050 001 0 B 00000000000000000 0 0 00 00 0\r\nZ%06d A\r\nE;\r\n",
                  100 + k, 400000 + k, PAIRS + k, 400000 + k);
    s += d;
  }
  return s;
}

char g_stat_dir[16] = "C:\\STAT\\";

bool set_up() {
  if (!g_boards.start_emulators("exchange")) return bench::fail("the board emulators");
  g_boards.children.push_back(start_feeder());
  if (!g_centre.start(g_boards, LINES, directions(), 700, 2000, console, dial_ckk)) return false;
  std::filesystem::create_directories(g_boards.dir + "/STAT");
  NAME_KK_STAT = g_stat_dir;
  KKS_RAZM = 2;
  if (ts_kks_st() == 1) return bench::fail("the call records");
  for (int l = 0; l < LINES; ++l) TABLIN[l].p_emulat = 0;
  return true;
}

void tear_down() { bench::Offices::stop(g_boards); }

void BM_ExchangeCalls(benchmark::State& state) {
  if (!bench::run(state, set_up, tear_down, "the centre could not start")) return;
  int32_t begun = 0, count = 0;
  std::vector<int32_t> ms;
  if (read(g_result_pipe[0], &begun, sizeof begun) == sizeof begun &&
      read(g_result_pipe[0], &count, sizeof count) == sizeof count && count > 0) {
    ms.resize(size_t(count));
    size_t got = 0;
    while (got < ms.size() * sizeof(int32_t)) {
      const ssize_t n = read(g_result_pipe[0], reinterpret_cast<char*>(ms.data()) + got, ms.size() * sizeof(int32_t) - got);
      if (n <= 0) break;
      got += size_t(n);
    }
  }
  close(g_result_pipe[0]);
  std::sort(ms.begin(), ms.end());
  const double p99 = ms.empty() ? -1 : ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  const double p50 = ms.empty() ? -1 : ms[ms.size() / 2];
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
