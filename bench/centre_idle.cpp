// An idle centre of 1,024 process slots (1,022 lines on 8 emulated boards,
// the clock and the console) with the console showing the centre
// information window, on the real clock and the headless screen. The whole
// program runs in a child process, in a copy of the demo centre with the
// hardware and port files widened to eight boards. Reported: the start-up
// time from the program's start to its first window (its own CPU time, target
// under 1 s; the wall time includes the start-up's one-second file pauses),
// and the child's CPU share over the next 30 seconds of idling (user +
// system time over wall time; target under 1% of one core).
//
// Run: bench_centre_idle (Release build).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "operator/zuv_inf.h"
#include "platform/settings.h"
#include "run/run.h"
#include "super/start.h"
#include "titlebar/cells.h"

namespace fs = std::filesystem;

namespace {

constexpr int BOARDS = 8, CHANNELS = 128, LINES = 1022;
constexpr unsigned IO[BOARDS] = {0x3F8, 0x2F8, 0x3E8, 0x2E8, 0x100, 0x108, 0x110, 0x118};
constexpr double IDLE_S = 30.0;

int lines_of(int b) { return b < BOARDS - 1 ? CHANNELS : LINES - (BOARDS - 1) * CHANNELS; }

double mono_s() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// User + system seconds of a process, from /proc.
double cpu_of(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  size_t at = s.rfind(')');
  if (at == std::string::npos) return -1;
  std::string rest = s.substr(at + 2);
  unsigned long ut = 0, st = 0;
  // Fields after the name: state(3) ... utime(14) stime(15).
  std::sscanf(rest.c_str(), "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &ut, &st);
  return double(ut + st) / double(sysconf(_SC_CLK_TCK));
}

int g_pipe[2] = {-1, -1};

// Called in the centre when its first window is painted: the wall time and
// the centre's own CPU time so far.
void shown() {
  double t[2] = {mono_s(), cpu_of(getpid())};
  if (write(g_pipe[1], t, sizeof t) < 0) std::_Exit(121);
}

std::string make_centre() {
  char tmpl[] = "/tmp/zuv_idle_XXXXXX";
  fs::path dir = mkdtemp(tmpl);
  fs::copy(fs::path(ZUV_SOURCE_DIR) / "data/demo", dir, fs::copy_options::recursive);
  std::ofstream hard(dir / "HARD.CFG");
  std::ofstream ports(dir / "CONFRS.CFG");
  for (int b = 0; b < BOARDS; ++b) {
    char line[128];
    std::snprintf(line, sizeof line, "%02d T ZUV\n", b);
    hard << line;
    std::snprintf(line, sizeof line, "M board%d 115200   8    1    N    1 %03X    04  %03d  000 0000\n", b,
                  IO[b], lines_of(b));
    ports << line;
  }
  return dir.string();
}

void BM_CentreIdle(benchmark::State& state) {
  double startup = -1, startup_cpu = -1, share = -1;
  for (auto _ : state) {
    const std::string dir = make_centre();
    if (pipe(g_pipe) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const double t0 = mono_s();
    pid_t pid = fork();
    if (pid == 0) {
      close(g_pipe[0]);
      if (chdir(dir.c_str()) != 0) std::_Exit(120);
      FILE* out = std::fopen("output.txt", "w");
      if (out) {
        dup2(fileno(out), 1);
        dup2(fileno(out), 2);
      }
      setenv("ZUV_SCREEN_MODE", "headless", 1);
      setenv("ZUV_CLOCK_MODE", "real", 1);
      setenv("ZUV_DRIVES_D", ZUV_SOURCE_DIR "/data", 1);
      plat::settings_clear();
      ZUV_INF_SHOWN = shown;
      char name[] = "zuv";
      char* argv[] = {name, nullptr};
      std::_Exit(zuv_main(1, argv));
    }
    close(g_pipe[1]);
    double t_shown[2] = {0, 0};
    ssize_t n = read(g_pipe[0], t_shown, sizeof t_shown);
    close(g_pipe[0]);
    if (n != sizeof t_shown) {
      waitpid(pid, nullptr, 0);
      std::ifstream o(dir + "/output.txt");
      std::string text((std::istreambuf_iterator<char>(o)), std::istreambuf_iterator<char>());
      fs::remove_all(dir);
      state.SkipWithError(("the centre never showed its first window: " + text).c_str());
      return;
    }
    startup = t_shown[0] - t0;
    startup_cpu = t_shown[1];
    // Let the first window's painting settle, then measure the idle.
    usleep(500000);
    const double c0 = cpu_of(pid), w0 = mono_s();
    usleep(useconds_t(IDLE_S * 1e6));
    const double c1 = cpu_of(pid), w1 = mono_s();
    share = (c1 - c0) / (w1 - w0);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    fs::remove_all(dir);
  }
  state.counters["startup_s"] = startup;
  state.counters["startup_cpu_s"] = startup_cpu;
  state.counters["idle_cpu_pct"] = share * 100;
  // The start-up shows each file step for a second on purpose; the target
  // is the centre's own (CPU) time to its first window.
  std::printf("start-up to the first window: %.3f s of its own time (target < 1 s), %.1f s on the wall\n",
              startup_cpu, startup);
  std::printf("idle CPU over %.0f s: %.2f%% of one core (target < 1%%)\n", IDLE_S, share * 100);
}

}  // namespace

BENCHMARK(BM_CentreIdle)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
