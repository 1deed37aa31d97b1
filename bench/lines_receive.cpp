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

#include "boards/vobload.h"
#include "config/desln.h"
#include "config/hardware.h"
#include "kernel/kernel.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/prgrs.h"
#include "lines/rsl.h"
#include "boards/vobcmd.h"
#include "platform/clock.h"
#include "platform/emulator/board_emulator.h"
#include "platform/pump.h"
#include "platform/settings.h"

namespace {

// An event names its process slot in 10 bits, so the lines and the clock and
// console slots together are at most 1,024: the last board carries 126 lines.
constexpr int BOARDS = 8, CHANNELS = 128, SLOTS = 1024, LINES = SLOTS - 2;
constexpr int lines_of(int b) { return b < BOARDS - 1 ? CHANNELS : LINES - (BOARDS - 1) * CHANNELS; }
constexpr unsigned IO[BOARDS] = {0x3F8, 0x2F8, 0x3E8, 0x2E8, 0x100, 0x108, 0x110, 0x118};
constexpr double MEASURE_S = 5.0;

std::string g_dir;
int g_base = 0;
std::vector<pid_t> g_children;
int g_go_pipe[2] = {-1, -1};
std::vector<DESLN> g_lines;
uint64_t g_events = 0;  // line events that reached the line processes
double g_share_idle = -1, g_share_busy = -1, g_rate = 0;

double cpu_s() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void sock_path(int b, char* out, size_t n) { std::snprintf(out, n, "%s/b%d.sock", g_dir.c_str(), b); }

// One board emulator program (the same as tools/vobemu) per board.
pid_t start_emulator(int b) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  plat::settings_clear();
  char sec[24], path[256];
  std::snprintf(sec, sizeof sec, "emulator.%X", IO[b]);
  plat::settings_set(sec, "port_base", std::to_string(g_base + b * CHANNELS));
  plat::settings_set(sec, "far", "raw");
  plat::pump_reset();
  plat::use_real_clock();
  sock_path(b, path, sizeof path);
  _exit(plat::emu::serve(std::string("unix:") + path, IO[b], CHANNELS, 'T'));
}

// The feeder: waits for the word, then types 8 codes into every far end
// every 75 ms (106.7 codes a second a channel: 800 baud at 7.5 units).
pid_t start_feeder() {
  if (pipe(g_go_pipe) != 0) return -1;
  pid_t pid = fork();
  if (pid != 0) {
    close(g_go_pipe[0]);
    return pid;
  }
  close(g_go_pipe[1]);
  char go;
  if (read(g_go_pipe[0], &go, 1) != 1) _exit(0);
  std::vector<int> fds;
  for (int i = 0; i < LINES; ++i) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(g_base + i));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      fcntl(fd, F_SETFL, O_NONBLOCK);
      fds.push_back(fd);
    } else {
      close(fd);
    }
  }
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
  double c0 = cpu_s();
  uint64_t t0 = plat::mono_ms();
  wait_s(s);
  return (cpu_s() - c0) / (double(plat::mono_ms() - t0) / 1000.0);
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

bool fail(const char* what) {
  std::fprintf(stderr, "bench: %s could not start\n", what);
  return false;
}

bool set_up() {
  char tmpl[] = "/tmp/zuv_bench_lines_XXXXXX";
  g_dir = mkdtemp(tmpl);
  g_base = 30000 + int(getpid() % 20000);
  for (int b = 0; b < BOARDS; ++b) g_children.push_back(start_emulator(b));
  g_children.push_back(start_feeder());
  for (int b = 0; b < BOARDS; ++b) {
    char path[256];
    sock_path(b, path, sizeof path);
    for (int i = 0; i < 200 && !std::filesystem::exists(path); ++i) usleep(10000);
  }

  plat::settings_clear();
  plat::settings_set("drives", "C", g_dir);
  std::ofstream f(g_dir + "/CONFRS");
  for (int b = 0; b < BOARDS; ++b) {
    char line[128], sec[16], path[256];
    std::snprintf(line, sizeof line, "M b%d    115200   8    1    N    1 %03X    04  %03d  000 0000\n",
                  b, IO[b], lines_of(b));
    f << line;
    std::snprintf(sec, sizeof sec, "port.%X", IO[b]);
    sock_path(b, path, sizeof path);
    plat::settings_set(sec, "link", std::string("unix:") + path);
  }
  f.close();
  std::filesystem::path src = std::filesystem::path(__FILE__).parent_path().parent_path();
  std::filesystem::copy_file(src / "data/firmware/VOBTEST.BIN", g_dir + "/VOBTEST.BIN");

  plat::pump_reset();
  plat::use_real_clock();
  kernel_reset();
  START_ZUV = 1;
  if (!prgrs_start("C:\\CONFRS")) return fail("the driver");
  disprs_dial_rs();
  std::memset(VOB, 0, sizeof VOB);
  for (int b = 0; b < BOARDS; ++b) {
    VOB[b].nl = int16_t(b * CHANNELS);
    VOB[b].kl = int16_t(lines_of(b));
    VOB[b].type = 'T';
  }
  QLINES = LINES;
  QLINES_TOTAL = SLOTS;
  g_lines.assign(SLOTS, DESLN{});
  for (int i = 0; i < SLOTS; ++i) {
    g_lines[i].num_line = uint16_t(i);
    g_lines[i].bod = 800;
  }
  TABLIN = g_lines.data();
  for (int b = 0; b < BOARDS; ++b) {
    int step = w_file_z("C:\\VOBTEST.BIN", b, VOB_LOAD_SEG, VOB_LOAD_OFF) != 0 ? 1
               : test_go(b, VOB_LOAD_SEG, VOB_LOAD_OFF) != 1                  ? 2
               : (put_inf_zagr(b, '1'), start_work(b) != 1)                    ? 3
                                                                               : 0;
    if (step) {
      std::fprintf(stderr, "board %d: %s failed\n", b,
                   step == 1 ? "loading" : step == 2 ? "go" : "start of work");
      return false;
    }
  }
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

void tear_down() {
  CloseAllRs();
  for (pid_t p : g_children) {
    if (p > 0) {
      kill(p, SIGTERM);
      waitpid(p, nullptr, 0);
    }
  }
  g_children.clear();
  std::filesystem::remove_all(g_dir);
}

void BM_LinesReceive(benchmark::State& state) {
  for (auto _ : state) {
    if (!set_up()) {
      state.SkipWithError("the centre could not start its boards");
      tear_down();
      return;
    }
    proc_go();
    tear_down();
  }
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
