// What the exchange benchmarks' subscribers share: the raw line signals
// their far ends hear and send, the host's monotonic clock that the centre
// and the feeder both read, the codes of a dialled number, the feeder that
// reports its figures, dials the far ends, types at 50 baud and listens to
// every line, the reading of its figures and their percentiles, the
// timings of an exchange direction, a subscriber's own direction, and the
// day's call records every call through the exchange needs.
#pragma once

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_boards.h"
#include "bench_offices.h"
#include "exchange/exchange.h"
#include "lines/mtk2.h"
#include "tables/desln.h"
#include "tables/params.h"

namespace bench {

// Raw bytes of the line signals as the emulator passes them.
inline constexpr char CALL = 'K', CLEAR = 'J', ANSWER = '*', ANSWERED = 'M';
// A code's time on the wire at 50 baud, ms.
inline constexpr int CODE_MS = 150;

// The host's monotonic clock, ms (the same in every process).
inline int64_t now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The figures shift and the six digits' codes.
inline std::string digits_of(int number) {
  char t[8];
  std::snprintf(t, sizeof t, "%06d", number);
  uint8_t reg = REG_UNKNOWN;
  std::string s;
  append_codes(s, t, reg);
  return s;
}

// The timings lines of an exchange direction: six digits a number, no
// answer signal to wait for; an answer-back waited for 10 s ("\x96" is
// the record's letter in CP866).
inline const char* const EXCHANGE_TIMES =
    "S0 00 000000 06 000000 0 0 0 0 07 05 05 010 0 0 0 0 0 0 0 0 0 0 0 05 02 05 0 2000 0000 0000 05000 0\r\n"
    "\x96" "100 0 10\r\n";

// Direction `napr` of one subscriber on line `line`, number `number`.
inline std::string subscriber_direction(int napr, int number, int line) {
  char d[160];
  std::snprintf(d, sizeof d, "N%03d NAT ZUV-KK ABA %06d M 000 000 (11111) 0 SUB\r\n", napr, number);
  char l[96];
  std::snprintf(l, sizeof l, "L%03d/050 001 0 B 00000000000000000 0 0 00 00 0\r\nZ%06d A\r\nE;\r\n", line, number);
  return std::string(d) + EXCHANGE_TIMES + l;
}

// The feeder process that reports its figures: as fork_feeder, with the
// pipe `result` for them (the benchmark keeps its reading end, the feeder
// its writing end); the feeder's 0 comes once it is told to begin.
inline pid_t fork_reporting_feeder(int go[2], int result[2]) {
  if (pipe(result) != 0) return -1;
  if (pid_t pid = fork_feeder(go)) {
    close(result[1]);
    return pid;
  }
  close(result[0]);
  wait_go(go[0]);
  return 0;
}

// In the feeder: the far ends of the first `lines` lines dialled, each
// connect's call cleared a second later (a connect is a call to the
// centre); -1 for a line that could not be dialled.
inline std::vector<int> dial_subscribers(const Boards& boards, int lines) {
  std::vector<int> fds(size_t(lines), -1);
  for (int i = 0; i < lines; ++i) fds[size_t(i)] = dial_far(boards.port(i));
  usleep(1000000);
  for (int fd : fds)
    if (fd >= 0) (void)!write(fd, &CLEAR, 1);
  return fds;
}

// What a teleprinter of the feeder has still to type, one code every
// 150 ms (50 baud) from next_code on.
struct Keys {
  std::string out;
  int64_t next_code = 0;
  // The next code out on fd when its time has come; true when it was the
  // last.
  bool type(int fd, int64_t t) {
    if (out.empty() || t < next_code) return false;
    (void)!write(fd, out.data(), 1);
    out.erase(0, 1);
    next_code = t + CODE_MS;
    return out.empty();
  }
};

// In the feeder, until the monotonic clock reads `until`: each far end's
// bytes from the centre, as they come, to on_byte(line, byte, now), then
// step(line, now) for every line, at least every 10 ms.
template <class OnByte, class Step>
void play(const std::vector<int>& fds, int64_t until, OnByte on_byte, Step step) {
  std::vector<pollfd> p(fds.size());
  for (size_t i = 0; i < fds.size(); ++i) p[i] = {fds[i], POLLIN, 0};
  while (now_ms() < until) {
    poll(p.data(), p.size(), 10);
    const int64_t t = now_ms();
    for (size_t i = 0; i < fds.size(); ++i) {
      if (fds[i] < 0) continue;
      char buf[256];
      const ssize_t n = (p[i].revents & POLLIN) ? read(fds[i], buf, sizeof buf) : 0;
      for (ssize_t k = 0; k < n; ++k) on_byte(int(i), buf[k], t);
      step(int(i), t);
    }
  }
}

// Reads n bytes from fd into `to`; false when fewer came.
inline bool read_whole(int fd, void* to, size_t n) {
  size_t got = 0;
  while (got < n) {
    const ssize_t r = read(fd, static_cast<char*>(to) + got, n - got);
    if (r <= 0) return false;
    got += size_t(r);
  }
  return true;
}

// The pc-th percentile of sorted figures; -1 when there are none.
template <class T>
double percentile(const std::vector<T>& sorted, int pc) {
  return sorted.empty() ? -1 : double(sorted[std::min(sorted.size() - 1, sorted.size() * size_t(pc) / 100)]);
}

// The day's call records in C:\STAT\ (two days kept), and the first
// `lines` lines taken as real lines; false when the records cannot start.
inline bool keep_call_records(Boards& boards, int lines) {
  static char stat_dir[16] = "C:\\STAT\\";
  std::filesystem::create_directories(boards.dir + "/STAT");
  NAME_KK_STAT = stat_dir;
  KKS_RAZM = 2;
  if (ts_kks_st() == 1) return fail("the call records");
  for (int l = 0; l < lines; ++l) TABLIN[l].p_emulat = 0;
  return true;
}

}  // namespace bench
