// Receive load of a full centre: 1,022 lines on 8 emulated boards, each
// board served by the board emulator in a process of its own over a unix
// socket, every line with an idle process. A feeder process types into the
// raw far end of every channel at 800 baud (about 107 codes a second). The
// centre's CPU share (user + system time of this process over wall time)
// is reported for the receiving phase (target: at most 5% of one core) and
// for a phase with nothing to receive (target: under 1%).
//
// Run: bench_lines_receive (Release build). The far ends listen on
// 127.0.0.1 from port 30000 + (pid % 20000) upwards, 128 per board.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_boards.h"
#include "boards/vobcmd.h"
#include "boards/vobload.h"
#include "kernel/kernel.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/prgrs.h"
#include "lines/rsl.h"
#include "platform/clock.h"
#include "platform/emulator/board_emulator.h"
#include "platform/pump.h"
#include "platform/settings.h"
#include "tables/desln.h"
#include "tables/hardware.h"

namespace {

// An event names its process slot in 10 bits, so the lines and the clock and
// console slots together are at most 1,024: the last board carries 126 lines.
constexpr int SLOTS = 1024, LINES = SLOTS - 2;
constexpr double MEASURE_S = 5.0;

bench::Boards g_boards(LINES);
int g_go_pipe[2] = {-1, -1};
std::vector<DESLN> g_lines;
uint64_t g_events = 0;  // line events that reached the line processes
double g_share_idle = -1, g_share_busy = -1, g_rate = 0;

// The feeder: waits for the word, then types 8 codes into every far end
// every 75 ms (106.7 codes a second a channel: 800 baud at 7.5 units).
pid_t start_feeder() {
  if (pid_t pid = bench::fork_feeder(g_go_pipe)) return pid;
  bench::wait_go(g_go_pipe[0]);
  std::vector<int> fds;
  for (int i = 0; i < LINES; ++i)
    if (const int fd = bench::dial_far(g_boards.port(i), false); fd >= 0) fds.push_back(fd);
  const uint8_t codes[8] = {0, 7, 12, 17, 13, 15, 27, 29};  // Latin, A B C D E, blank, CR
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  for (;;) {
    for (int fd : fds) (void)!write(fd, codes, sizeof codes);
    t.tv_nsec += 75'000'000;
    if (t.tv_nsec >= 1'000'000'000) {
      t.tv_nsec -= 1'000'000'000;
      ++t.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr);
  }
}

void idle_line() {
  for (;; get_rs_p())
    if (ACT_PROC.sourc == EV_LINE) ++g_events;
}

// Waits in the console process for `s` seconds of the real clock.
void wait_s(double s) {
  uint64_t until = plat::mono_ms() + uint64_t(s * 1000);
  while (plat::mono_ms() < until) {
    timer_start_n_55(P_LINE, 4);
    get_rs_p();
  }
}

double share(double s) {
  double c0 = bench::cpu_s();
  uint64_t t0 = plat::mono_ms();
  wait_s(s);
  return (bench::cpu_s() - c0) / (double(plat::mono_ms() - t0) / 1000.0);
}

void console() {
  wait_s(1.0);  // let the first timers of every process pass
  g_share_idle = share(MEASURE_S);
  (void)!write(g_go_pipe[1], "g", 1);
  wait_s(2.0);  // the feeder connects (1,024 calls) and settles
  uint64_t e0 = g_events;
  uint64_t t0 = plat::mono_ms();
  g_share_busy = share(MEASURE_S);
  g_rate = double(g_events - e0) / (double(plat::mono_ms() - t0) / 1000.0);
  proc_exit_to_main();
}

using bench::fail;

bool set_up() {
  if (!g_boards.start_emulators("lines")) return fail("the board emulators");
  g_boards.children.push_back(start_feeder());
  g_boards.lay_out();
  plat::pump_reset();
  plat::use_real_clock();
  kernel_reset();
  START_ZUV = 1;
  if (!g_boards.start_driver()) return fail("the driver");
  QLINES = LINES;
  QLINES_TOTAL = SLOTS;
  g_lines.assign(SLOTS, DESLN{});
  for (int i = 0; i < SLOTS; ++i) {
    g_lines[i].num_line = uint16_t(i);
    g_lines[i].bod = 800;
  }
  TABLIN = g_lines.data();
  if (!g_boards.load()) return false;
  if (RSL_START(SLOTS) != 0) return fail("the line layer");
  READ_KYR = READ_KYW = 0;
  Q_READ_S = 0;
  if (proc_start_start(SLOTS) != 1 || YprStart() != 1 || time_start(SLOTS, LINES) != 1)
    return fail("the kernel");
  for (int k = 0; k < LINES; ++k)
    if (proc_start_st(k, idle_line, 3000) != 1) return fail("a line process");
  if (proc_start_st(SLOTS - 1, console, 3500) != 1) return fail("the console process");
  for (int k = 0; k < SLOTS; ++k) timer_start_n(k, 1);
  enableWriteToBufRead = TRUE;
  START_ZUV = 0;
  return true;
}

void tear_down() { g_boards.tear_down(); }

void BM_LinesReceive(benchmark::State& state) {
  if (!bench::run(state, set_up, tear_down, "the centre could not start its boards")) return;
  state.counters["idle_cpu_pct"] = g_share_idle * 100;
  state.counters["recv_cpu_pct"] = g_share_busy * 100;
  state.counters["events_per_s"] = g_rate;
  std::printf("\n%d lines, 8 boards, idle line processes:\n", LINES);
  std::printf("  nothing to receive:   centre CPU %.2f%% of one core (target < 1%%)\n"
              "  800 baud on all lines: centre CPU %.2f%% of one core (target <= 5%%), "
              "%.0f line events/s (expected about %d)\n",
              g_share_idle * 100, g_share_busy * 100, g_rate, LINES * 8 * 1000 / 75);
}

}  // namespace

BENCHMARK(BM_LinesReceive)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
