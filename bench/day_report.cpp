// The day report over a daily statistics file of 1,000 lines in 200
// directions of five lines (operator, office, trunk, subscriber and
// service directions in turn), every line with figures, written as the
// day's text file as at the change of day.
//
// Figure (benchmark counter):
//   day_report_ms  stat_prot_ZUV of the file into DDMMYYYY.TXT.
//
// Run: build/release/bench/bench_day_report.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "platform/drives.h"
#include "platform/settings.h"
#include "stat/report.h"
#include "stat/stat.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "tables/types.h"

namespace {

// Fills the line, direction and statistics tables in memory, then times the writing of one day's
// report from them and prints the mean. setup() lays out a temporary drive C and has to finish
// before stat_prot_ZUV is called; BM_DayReport keeps its mean and the report's size in globals,
// which main prints once the benchmark state is gone. Slot 0 of the directions stays null, so 201
// slots give 200 directions, and 200 times 5 lines is 1,000.
constexpr int LINES = 1000, SLOTS = 201, PER_DIRECTION = 5;

std::string g_dir;
std::vector<DESLN> g_lines;
std::vector<t_stat_bd> g_bd;
std::vector<t_stat_st> g_st;
std::vector<STB_ROUTE> g_dirs;
std::vector<STB_ROUTE*> g_napr;
STB_ROUTE g_prot{};
char g_stat[16] = "C:\\STAT\\";
double g_ms = 0;
size_t g_size = 0;

void setup() {
  // A filled g_dir marks the setup as done, so a repeated run of the benchmark reuses the same
  // tables and directory.
  if (!g_dir.empty()) return;
  char tmpl[] = "/tmp/zuv_bench_report_XXXXXX";
  g_dir = mkdtemp(tmpl);
  std::filesystem::create_directories(g_dir + "/STAT");
  plat::settings_set("drives", "C", g_dir);
  plat::dos_chdir("C:\\");
  F_fstart(50);
  NAME_KK_STAT = g_stat;
  STAT_RAZM = 10;
  // The vectors get their full size here and must not grow later: TABLIN, TB_NAPR and the pointers
  // inside each line refer straight to their elements.
  g_lines.assign(LINES + 2, DESLN{});
  g_bd.assign(LINES + 2, t_stat_bd{});
  g_st.assign(LINES + 2, t_stat_st{});
  g_dirs.assign(SLOTS, STB_ROUTE{});
  g_napr.assign(SLOTS, nullptr);
  TABLIN = g_lines.data();
  QLINES = LINES;
  QLINES_TOTAL = LINES + 2;
  MAX_QNAPR = SLOTS;
  TB_NAPR = g_napr.data();
  const t_tpln types[] = {tln_RKG, tln_ODP, tln_MAG, kk_AB, tln_OBT};
  for (int k = 0; k < LINES + 2; ++k) {
    DESLN& d = g_lines[size_t(k)];
    d.num_line = uint16_t(k);
    d.ndr = -1;
    d.next_ln_pr = -1;
    d.stat_ln = &g_bd[size_t(k)];
    d.sit = &g_st[size_t(k)];
  }
  for (int n = 1; n < SLOTS; ++n) {
    STB_ROUTE& r = g_dirs[size_t(n)];
    r.num = int16_t(n);
    // Direction 4 takes types[4], tln_OBT, and is also the first with t_servis set; direction 5
    // wraps round to types[0].
    r.type = types[n % 5];
    r.net = net_AT;
    r.t_servis = uint8_t(n % 5 == 4);
    std::snprintf(r.adr, sizeof r.adr, "NAPR %d", n);
    std::snprintf(r.ikspl_num, sizeof r.ikspl_num, "%06d", 100000 + n);
    r.line1 = int16_t((n - 1) * PER_DIRECTION);
    r.kline = PER_DIRECTION;
    r.que = uint16_t(n);
    for (int i = 0; i < PER_DIRECTION; ++i) {
      const int k = (n - 1) * PER_DIRECTION + i;
      DESLN& d = g_lines[size_t(k)];
      d.ndr = int16_t(n);
      d.snp = &r;
      d.type_line = r.type;
      d.num_sect = uint16_t(i + 1);
      // The lines of a direction are chained by index, and -1 ends the chain: 0, 1, 2, 3, 4, -1.
      d.next_ln_pr = int16_t(i + 1 < PER_DIRECTION ? k + 1 : -1);
      // The added 1 keeps both counts between 1 and 999, so they are nonzero on every line.
      d.count_rc = uint16_t(k % 999 + 1), d.count_tr = uint16_t((k * 7) % 999 + 1);
      d.num_rc = uint16_t(k % 300), d.num_tr = uint16_t(k % 200);
      t_stat_bd& b = g_bd[size_t(k)];
      b.num_s_BD = uint16_t(k % 4), b.time_s_BD = 61 * k;
      b.tran[1] = b.tran[3] = uint16_t(k % 50), b.slow[3] = uint16_t(k % 3);
      b.s_cas_popyl = 150 * k, b.s_adv_econ = 20 * k, b.n_rekl = uint16_t(k % 2);
    }
    g_napr[size_t(n)] = &r;
  }
  time_read_dos();
  if (!gener_stat_f(t_spis_file{uint8_t(TEK_DAT.da_day), uint8_t(TEK_DAT.da_mon), uint16_t(TEK_DAT.da_year)}))
    std::abort();
  // The remainders hold the fields to two, two and four digits, so the name has eight characters:
  // 7 March 2024 gives 07032024.
  std::snprintf(STAT_DAY_FILE, sizeof STAT_DAY_FILE, "%02u%02u%04u", unsigned(TEK_DAT.da_day) % 100u, unsigned(TEK_DAT.da_mon) % 100u,
                unsigned(TEK_DAT.da_year) % 10000u);
  for (int k = 0; k < LINES; ++k) control_stat_line(k);
  for (int n = 1; n < SLOTS; ++n) control_stat_np(n);
  g_lines[LINES - 1].t_prot = 1;  // the printer line prints a protocol file: the report is a file
  g_prot.line1 = LINES - 1;
  g_prot.kline = 1;
  STB_PROT = &g_prot;
  START_ZUV = 0;
}

void BM_DayReport(benchmark::State& state) {
  setup();
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    if (stat_prot_ZUV(F_KK_STAT, STAT_DAY_FILE) != 1) std::abort();
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++runs;
  }
  g_ms = total / runs;
  g_size = std::filesystem::file_size(g_dir + "/STAT/" + STAT_DAY_FILE + ".TXT");
  state.counters["day_report_ms"] = g_ms;
}
// A fixed count of ten makes the library skip its trial runs, so the mean covers exactly ten
// reports.
BENCHMARK(BM_DayReport)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("day report of %d lines in %d directions: %.1f day_report_ms (%zu bytes)\n", LINES, SLOTS - 1, g_ms,
              g_size);
  std::filesystem::remove_all(g_dir);
  return 0;
}
