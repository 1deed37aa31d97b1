// The directions overview with 1,000 direction slots (999 directions):
// the queue mode's page when only the last directions have telegrams
// waiting (every direction's catalogue is looked at, the page's 56 are
// walked telegram by telegram), and the alarm mode's page with every
// direction in alarm (the count goes over all of them).
// Target (Release build): overview_ms, each at most 50 ms.
//
// Run: bench_directions_overview. The format file is the shipped one; the
// screen is the headless cell buffer.
#include <benchmark/benchmark.h>

#include "bench_console.h"

#include <vector>

#include "console/syswin.h"
#include "console/window.h"
#include "messages/messages.h"
#include "operator/overview.h"
#include "platform/drives.h"
#include "platform/settings.h"
#include "store/queues.h"
#include "store/store.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "tables/types.h"

namespace {

constexpr int SLOTS = 1000, PER_DIRECTION = 20, WAITING = 100;

std::vector<STB_ROUTE> g_dirs(SLOTS);
std::vector<STB_ROUTE*> g_tab(SLOTS, nullptr);
std::vector<SCAT> g_cat(SLOTS);
std::vector<SQUE> g_que;

bool setup() {
  static bool done = false, ok = false;
  if (done) return ok;
  done = true;
  ok = bench_console();
  MAX_QNAPR = SLOTS;
  EMK_TARX = 1 + WAITING * PER_DIRECTION;
  g_que.assign(size_t(EMK_TARX), SQUE{});
  for (SCAT& c : g_cat)
    for (int k = 0; k < 15; ++k) c.COMM[k] = c.COMME[k] = NO_SLOT, c.KCOMM[k] = 0;
  uint32_t slot = 1;
  for (int n = 1; n < SLOTS; ++n) {
    STB_ROUTE& d = g_dirs[size_t(n)];
    d.num = int16_t(n);
    d.type = kk_MAG;
    d.status = S_PB;
    d.pr_AVR = 1;
    d.kline = 4;
    d.kl_BVS = 2;
    g_tab[size_t(n)] = &d;
    if (n < SLOTS - WAITING) continue;
    // A chain of telegrams in priority 2 of queue 0, waiting longer and longer.
    SCAT& c = g_cat[size_t(n)];
    for (int k = 0; k < PER_DIRECTION; ++k, ++slot) {
      SQUE& q = g_que[slot];
      q.nom_napr = int16_t(n);
      q.time_que = 60 * k;
      q.next = k + 1 < PER_DIRECTION ? slot + 1 : NO_SLOT;
    }
    c.COMM[2] = slot - PER_DIRECTION;
    c.COMME[2] = slot - 1;
    c.KCOMM[2] = PER_DIRECTION;
  }
  TB_NAPR = g_tab.data();
  CAT = g_cat.data();
  QUE = g_que.data();
  NUMBER_WINDOW = 1;
  return ok;
}

void BM_QueueMode(benchmark::State& state) {
  if (!setup()) return state.SkipWithError("no format file");
  state.counters["overview_ms"] = timed(state, [] { gl_n_page(0, 1); });
}
BENCHMARK(BM_QueueMode)->Unit(benchmark::kMillisecond);

void BM_AlarmMode(benchmark::State& state) {
  if (!setup()) return state.SkipWithError("no format file");
  state.counters["overview_ms"] = timed(state, [] { gl_n_page(1, 1); });
}
BENCHMARK(BM_AlarmMode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
