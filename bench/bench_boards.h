// The emulated boards of the receive benchmarks: up to 8 boards, each
// served by the board emulator in a process of its own over a unix socket
// in a temporary directory, their channels' far ends raw on loopback TCP
// from a port base upwards (board b from base + 128 b); the port file that
// names them, their firmware loaded and their work started through the
// real driver; the far ends' feeder process and connections; the run of a
// benchmark's centre; and the centre's own CPU time.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "boards/vobcmd.h"
#include "boards/vobload.h"
#include "kernel/kernel.h"
#include "lines/prgrs.h"
#include "lines/rsl.h"
#include "platform/clock.h"
#include "platform/emulator/board_emulator.h"
#include "platform/pump.h"
#include "platform/settings.h"
#include "support/ports.h"
#include "tables/hardware.h"

namespace bench {

// User and system time of this process, seconds.
inline double cpu_s() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Says on stderr what could not start; false.
inline bool fail(const char* what) {
  std::fprintf(stderr, "bench: %s could not start\n", what);
  return false;
}

// A far end's connection to an emulated line's port on loopback, without
// blocking (and without delay unless `nodelay` is false); -1 when it
// cannot be had.
inline int dial_far(int port, bool nodelay = true) {
  const int fd = zuvtest::dial(port);
  if (fd < 0) return -1;
  int one = 1;
  if (nodelay) setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  fcntl(fd, F_SETFL, O_NONBLOCK);
  return fd;
}

// The far ends' feeder process, told to begin by a word down the pipe `go`:
// in the benchmark, the feeder's id (-1 when there is none) with the pipe's
// writing end kept; in the feeder 0, with its reading end kept.
inline pid_t fork_feeder(int go[2]) {
  if (pipe(go) != 0) return -1;
  pid_t pid = fork();
  if (pid != 0) {
    close(go[0]);
    return pid;
  }
  close(go[1]);
  return 0;
}

// In the feeder: waits for the word to begin; the feeder ends when the
// benchmark has gone without it.
inline void wait_go(int fd) {
  char go;
  if (read(fd, &go, 1) != 1) _exit(0);
}

// In the feeder, after its word: dials the far ends of `lines` lines and
// types `stream` into every one at 50 baud (one code every 150 ms), the
// lines starting one after another across `per_telegram` codes, so that
// their telegrams end spread evenly over time; then waits to be ended.
template <class Port>
[[noreturn]] void feed_50_baud(const std::string& stream, int per_telegram, int lines, Port port) {
  std::vector<int> fds, delay;
  for (int i = 0; i < lines; ++i) {
    const int fd = dial_far(port(i));
    if (fd >= 0) {
      fds.push_back(fd);
      delay.push_back(i * per_telegram / lines);
    }
  }
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  // The call of each connect is answered first: a second before typing.
  t.tv_sec += 1;
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr);
  for (size_t tick = 0; tick < stream.size() + size_t(per_telegram); ++tick) {
    for (size_t k = 0; k < fds.size(); ++k) {
      const size_t at = tick - size_t(delay[k]);
      if (tick >= size_t(delay[k]) && at < stream.size()) (void)!write(fds[k], &stream[at], 1);
    }
    t.tv_nsec += 150'000'000;
    if (t.tv_nsec >= 1'000'000'000) {
      t.tv_nsec -= 1'000'000'000;
      ++t.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr);
  }
  for (;;) pause();
}

// The benchmark's runs: each starts the centre by `set_up`, runs its
// processes to their end and tears it down; false, with `error` on the
// state, when one could not start.
inline bool run(benchmark::State& state, bool (*set_up)(), void (*tear_down)(), const char* error) {
  for (auto _ : state) {
    if (!set_up()) {
      state.SkipWithError(error);
      tear_down();
      return false;
    }
    proc_go();
    tear_down();
  }
  return true;
}

inline constexpr int CHANNELS = 128;
inline constexpr unsigned IO[8] = {0x3F8, 0x2F8, 0x3E8, 0x2E8, 0x100, 0x108, 0x110, 0x118};

struct Boards {
  int count = 8;
  std::vector<int> lines;  // lines of each board
  std::string dir;         // the temporary directory (drive C)
  int base = 0;            // far end of board b channel c: base + 128 b + c
  std::vector<pid_t> children;

  // Boards of `total` lines, 128 to a board.
  explicit Boards(int total) {
    count = (total + CHANNELS - 1) / CHANNELS;
    for (int b = 0; b < count; ++b) lines.push_back(b < count - 1 ? CHANNELS : total - (count - 1) * CHANNELS);
  }
  std::string sock(int b) const { return dir + "/b" + std::to_string(b) + ".sock"; }
  int port(int line) const { return base + line; }

  // The emulator processes; true once every socket is there.
  bool start_emulators(const char* tag) {
    std::string tmpl = std::string("/tmp/zuv_bench_") + tag + "_XXXXXX";
    dir = mkdtemp(tmpl.data());
    base = 30000 + int(getpid() % 20000);
    for (int b = 0; b < count; ++b) {
      pid_t pid = fork();
      if (pid == 0) {
        plat::settings_clear();
        char sec[24];
        std::snprintf(sec, sizeof sec, "emulator.%X", IO[b]);
        plat::settings_set(sec, "port_base", std::to_string(base + b * CHANNELS));
        plat::settings_set(sec, "far", "raw");
        plat::pump_reset();
        plat::use_real_clock();
        _exit(plat::emu::serve("unix:" + sock(b), IO[b], CHANNELS, 'T'));
      }
      children.push_back(pid);
    }
    for (int b = 0; b < count; ++b)
      for (int i = 0; i < 200 && !std::filesystem::exists(sock(b)); ++i) usleep(10000);
    for (int b = 0; b < count; ++b)
      if (!std::filesystem::exists(sock(b))) return false;
    return true;
  }

  // The port file C:\CONFRS, the links of the settings and the firmware
  // image in drive C (the settings are cleared first).
  void lay_out() {
    plat::settings_clear();
    plat::settings_set("drives", "C", dir);
    std::ofstream f(dir + "/CONFRS");
    for (int b = 0; b < count; ++b) {
      char line[128], sec[16];
      std::snprintf(line, sizeof line, "M b%d    115200   8    1    N    1 %03X    04  %03d  000 0000\n", b,
                    IO[b], lines[size_t(b)]);
      f << line;
      std::snprintf(sec, sizeof sec, "port.%X", IO[b]);
      plat::settings_set(sec, "link", "unix:" + sock(b));
    }
    f.close();
    std::filesystem::path src = std::filesystem::path(__FILE__).parent_path().parent_path();
    std::filesystem::copy_file(src / "data/firmware/VOBTEST.BIN", dir + "/VOBTEST.BIN");
  }

  // The driver and the board table (START_ZUV set); false when it fails.
  bool start_driver() {
    if (!prgrs_start("C:\\CONFRS")) return false;
    disprs_dial_rs();
    std::memset(VOB, 0, sizeof VOB);
    for (int b = 0, nl = 0; b < count; nl += lines[size_t(b)], ++b) {
      VOB[b].nl = int16_t(nl);
      VOB[b].kl = int16_t(lines[size_t(b)]);
      VOB[b].type = 'T';
    }
    return true;
  }

  // Firmware into every board and its work started; false when one fails.
  bool load() {
    Q_CHANEL = Q_REAL;
    for (int b = 0; b < count; ++b) {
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
    return true;
  }

  // The ports closed, the children (and any added to `children`) ended,
  // the directory removed.
  void tear_down() {
    CloseAllRs();
    for (pid_t p : children) {
      if (p > 0) {
        kill(p, SIGTERM);
        waitpid(p, nullptr, 0);
      }
    }
    children.clear();
    std::filesystem::remove_all(dir);
  }
};

}  // namespace bench
