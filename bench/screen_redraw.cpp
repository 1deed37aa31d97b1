// The renderer's output cost, drawn into a pseudo-terminal at 80 x 25:
// flushing an unchanged screen must write no bytes at all; changing one
// cell must write only that cell's update (a cursor move, the attribute and
// the character); a full change shows the cost of a whole screen. The
// counters give the bytes written to the terminal per flush.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/screen.h"

namespace {

int g_master = -1;

bool setup() {
  static bool done = false, ok = false;
  if (done) return ok;
  done = true;
  int slave = -1;
  struct winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  if (openpty(&g_master, &slave, nullptr, nullptr, &ws) != 0) return false;
  fcntl(g_master, F_SETFL, fcntl(g_master, F_GETFL) | O_NONBLOCK);
  FILE* out = fdopen(slave, "w");
  FILE* in = fdopen(dup(slave), "r");
  ok = out && in && plat::screen_init_terminal(out, in, "xterm-256color");
  return ok;
}

// Bytes the terminal has received since the last call.
long drain() {
  long total = 0;
  char buf[65536];
  for (;;) {
    ssize_t n = read(g_master, buf, sizeof buf);
    if (n <= 0) break;
    total += n;
  }
  return total;
}

void prepare(benchmark::State& state) {
  if (!setup()) {
    state.SkipWithError("no pseudo-terminal or terminfo entry");
    return;
  }
  plat::screen_fill(' ', 0x17);
  for (int c = 0; c < 80; ++c) plat::screen_cell(0, c) = {uint8_t(0xCD), 0x1F};
  plat::screen_flush();
  drain();
}

void BM_FlushUnchanged(benchmark::State& state) {
  prepare(state);
  long bytes = 0;
  for (auto _ : state) {
    plat::screen_flush();
    bytes += drain();
  }
  state.counters["bytes_per_flush"] = double(bytes) / double(state.iterations());
  std::printf("unchanged screen: %ld bytes in %lld flushes\n", bytes, (long long)state.iterations());
}
BENCHMARK(BM_FlushUnchanged);

void BM_FlushOneCell(benchmark::State& state) {
  prepare(state);
  long bytes = 0;
  uint8_t ch = 'A';
  for (auto _ : state) {
    plat::screen_cell(12, 40) = {ch, 0x4E};
    ch = ch == 'A' ? 'B' : 'A';
    plat::screen_flush();
    bytes += drain();
  }
  state.counters["bytes_per_flush"] = double(bytes) / double(state.iterations());
  std::printf("one changed cell: %.1f bytes per flush\n", double(bytes) / double(state.iterations()));
}
BENCHMARK(BM_FlushOneCell);

void BM_FlushWholeScreen(benchmark::State& state) {
  prepare(state);
  long bytes = 0;
  uint8_t ch = 'A';
  for (auto _ : state) {
    plat::screen_fill(ch, ch == 'A' ? 0x1F : 0x70);
    ch = ch == 'A' ? uint8_t(0x8F) : 'A';  // Latin and Cyrillic in turn
    plat::screen_flush();
    bytes += drain();
  }
  state.counters["bytes_per_flush"] = double(bytes) / double(state.iterations());
  std::printf("whole screen changed: %.0f bytes per flush\n", double(bytes) / double(state.iterations()));
}
BENCHMARK(BM_FlushWholeScreen);

}  // namespace

BENCHMARK_MAIN();
