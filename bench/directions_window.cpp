// The directions window with 1,000 direction slots (999 directions): a
// whole redraw of the list's page, and its scroll by one page followed by
// the redraw, as PgDn does it (at the end of the list PgDn stays there).
// Target (Release build): directions_window_ms, each at most 50 ms.
//
// Run: bench_directions_window. The format file is the shipped one; the
// screen is the headless cell buffer.
#include <benchmark/benchmark.h>

#include "bench_console.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "config/windows.h"
#include "console/syswin.h"
#include "console/window.h"
#include "messages/messages.h"
#include "operator/dirwin.h"
#include "platform/drives.h"
#include "platform/settings.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "tables/types.h"

namespace {

constexpr int SLOTS = 1000;

std::vector<STB_ROUTE> g_dirs(SLOTS);
std::vector<STB_ROUTE*> g_tab(SLOTS, nullptr);
double g_redraw_ms = -1, g_scroll_ms = -1;

bool setup() {
  static bool done = false, ok = false;
  if (done) return ok;
  done = true;
  ok = bench_console();
  MAX_QNAPR = SLOTS;
  for (int n = 1; n < SLOTS; ++n) {
    STB_ROUTE& d = g_dirs[size_t(n)];
    d.num = int16_t(n);
    d.net = n % 7 ? net_KC : net_AT;
    d.type = n % 3 ? tln_RKG : tln_MAG;
    d.status = S_PB;
    d.line1 = -1;
    d.Calls = 1000;
    d.Errs = uint16_t(n);
    std::snprintf(d.ikspl_num, sizeof d.ikspl_num, "%06d", 100000 + n);
    std::snprintf(d.adr, sizeof d.adr, "DIRECTION %03d", n);
    g_tab[size_t(n)] = &d;
  }
  TB_NAPR = g_tab.data();
  NUMBER_WINDOW = 3;
  P_VIZ = 1;
  return ok;
}

void BM_Redraw(benchmark::State& state) {
  if (!setup()) return state.SkipWithError("no format file");
  g_redraw_ms = timed(state, [] { napr_screen(); });
  state.counters["directions_window_ms"] = g_redraw_ms;
}
BENCHMARK(BM_Redraw)->Unit(benchmark::kMillisecond);

void BM_ScrollOnePage(benchmark::State& state) {
  if (!setup()) return state.SkipWithError("no format file");
  g_scroll_ms = timed(state, [] {
    napr_page_down();
    napr_screen();
  });
  state.counters["directions_window_ms"] = g_scroll_ms;
}
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("directions window, %d directions: redraw %.3f ms, scroll by a page %.3f ms (target at most 50 ms each)\n",
              SLOTS - 1, g_redraw_ms, g_scroll_ms);
  return 0;
}
