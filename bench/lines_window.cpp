// The lines window on a centre of 1,022 lines in 1,000 directions: a whole
// redraw of its page and a scroll by one page (PgDn), each drawn into the
// screen's cells. Target (Release build): at most 50 ms each.
//
// Run: bench_lines_window; the figures (lines_window_ms) are printed at the end.
#include <benchmark/benchmark.h>

#include "bench_console.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "config/lines.h"
#include "console/syswin.h"
#include "console/window.h"
#include "kernel/reset.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/statrec.h"

namespace {

constexpr int LINES = 1022, DIRS = 1000;

std::vector<DESLN> g_lines;
std::vector<STB_ROUTE> g_dirs;
std::vector<char> g_answers;
t_stat_st g_sit{};
double g_redraw_ms = -1, g_scroll_ms = -1;

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  zuv_reset();
  WN_start(1);
  wn_create_all();
  g_lines.assign(LINES + 2, DESLN{});
  g_dirs.assign(DIRS, STB_ROUTE{});
  g_answers.assign(size_t(LINES + 2) * 21, '.');
  TABLIN = g_lines.data();
  QLINES = LINES;
  QLINES_TOTAL = LINES + 2;
  SIT = &g_sit;
  for (int i = 0; i < DIRS; ++i) {
    STB_ROUTE& r = g_dirs[size_t(i)];
    r.num = int16_t(i + 1);
    r.net = i % 3 == 0 ? net_AT : net_KC;
    std::snprintf(r.adr, sizeof r.adr, "НАПР %04d", i + 1);
    std::snprintf(r.ikspl_num, sizeof r.ikspl_num, "%06d", 100000 + i);
  }
  for (int l = 0; l < LINES + 2; ++l) {
    DESLN& d = g_lines[size_t(l)];
    clear_desc_line(l);
    d.auto_ans = &g_answers[size_t(l) * 21];
    d.sit = SIT;
    d.bod = 50;
    d.snp = &g_dirs[size_t(l % DIRS)];
    d.ndr = d.snp->num;
    d.type_line = tln_ODP;
    d.state_line = S_PB;
    d.num_sect = uint16_t(l / DIRS + 1);
  }
  NUMBER_WINDOW = 2;
  P_VIZ = 1;
}

void BM_LinesWindowRedraw(benchmark::State& state) {
  setup();
  g_redraw_ms = timed(state, [] { lines_window_page(500); });
  state.counters["lines_window_ms"] = g_redraw_ms;
}
BENCHMARK(BM_LinesWindowRedraw);

void BM_LinesWindowScroll(benchmark::State& state) {
  setup();
  int first = 0;
  g_scroll_ms = timed(state, [&] {
    first = first + 16 > LINES - 16 ? 0 : first + 16;
    lines_window_page(first);
  });
  state.counters["lines_window_ms"] = g_scroll_ms;
}
BENCHMARK(BM_LinesWindowScroll);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("lines_window_ms: redraw %.3f, scroll by a page %.3f (target: at most 50 each)\n", g_redraw_ms,
              g_scroll_ms);
  return 0;
}
