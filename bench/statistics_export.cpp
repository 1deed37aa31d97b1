// The export of a statistics day of 1,022 lines (every line in a
// direction, so the text report writes them all): a copy, the pair of
// dBASE tables and the text report, each written whole into a temporary
// drive C.
// Target (Release build): export_ms, each well under a second.
//
// Run: bench_statistics_export.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_console.h"
#include "files/files.h"
#include "stat/export.h"
#include "stat/stat.h"
#include "tables/desln.h"
#include "tables/params.h"
#include "tables/statrec.h"

namespace {

constexpr int LINES = 1022;

// The temporary drive C, removed when the program ends.
struct Drive {
  std::string root;
  ~Drive() {
    if (!root.empty()) std::filesystem::remove_all(root);
  }
} g_drive;

bool setup() {
  static bool done = false, ok = false;
  if (done) return ok;
  done = true;
  char tmpl[] = "/tmp/zuv-bench-statexport-XXXXXX";
  const char* root = mkdtemp(tmpl);
  if (!root) return false;
  g_drive.root = root;
  std::filesystem::create_directories(std::string(root) + "/STAT/ZUV");
  plat::settings_set("drives", "C", root);
  plat::dos_chdir("C:\\");
  static char dir[] = "C:\\STAT\\";
  NAME_KK_STAT = dir;
  QLINES_TOTAL = LINES;
  QLINES = LINES - 2;
  MAX_QNAPR = 1000;
  F_KK_STAT = -1;
  std::string file(size_t(stat_file_size()), '\0');
  for (int k = 0; k < LINES; ++k) {
    t_stat_hd h{};
    h.num_logln = uint16_t(k);
    h.ndr = int16_t(1 + k % 999);
    std::memcpy(h.tpl, "ODP", 3);
    std::memcpy(h.name_dr, "DIRECTION", 9);
    t_stat_bd b{};
    b.num_rc = uint16_t(k);
    b.num_tr = uint16_t(2 * k);
    b.s_cas_popyl = 100 * k;
    uint8_t* at = reinterpret_cast<uint8_t*>(file.data()) + STAT_ZUV_SIZE + size_t(k) * STAT_LINE_SIZE;
    stat_hd_encode(h, at);
    stat_bd_encode(b, at + STAT_HD_SIZE);
  }
  std::ofstream(std::string(root) + "/STAT/01122026.STS", std::ios::binary) << file;
  ok = true;
  return ok;
}

void export_as(benchmark::State& state, int format) {
  if (!setup()) return state.SkipWithError("no temporary directory");
  int done = 1;
  state.counters["export_ms"] = timed(state, [&] { done &= stat_sbros("01122026", "C:\\STAT\\01122026.STS", 'C', format); });
  if (!done) state.SkipWithError("the export failed");
}

void BM_Copy(benchmark::State& state) { export_as(state, 0); }
void BM_Dbase(benchmark::State& state) { export_as(state, 1); }
void BM_Text(benchmark::State& state) { export_as(state, 2); }
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dbase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Text)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
