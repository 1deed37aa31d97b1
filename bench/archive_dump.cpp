// The dump of sent telegrams into the long-term archive: 100,000 telegrams
// waiting in queue 2 over 50 directions are written into one archive file
// on local disk (/tmp), each as the archive line writes it (the walk, the
// passport copy, its text from the current archive, the record, the
// per-file catalogue entry, the catalogue record, the archive mark in the
// queue file), and the file is synced and closed at the end, as the line
// does when it runs out of work.
//   dumped_per_s   telegrams dumped per second (target: at least 10,000)
//   read_ms        the time to read the data file written, sequentially
//
// Run: build/release/bench/bench_archive_dump.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "bench_centre.h"
#include "config/directions.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "platform/clock.h"
#include "platform/drives.h"
#include "platform/settings.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"

namespace {

constexpr int kTelegrams = 100000;
constexpr int32_t kSlots = kTelegrams + 10;

std::string g_dir;
char g_names[7][16] = {"NAPR.CFG", "ANSWER.DAT", "NOTES.DAT", "ZUV.SYS", "PASP.DAT", "COMM.DAT", "QUE.DAT"};
char g_cat[] = "DARX.CAT", g_arx[] = "ARX\\", g_flop[] = "FLOP\\";
std::vector<DESLN> g_lines(4);
std::string g_answers(4 * 21, ' ');

std::string directions() {
  std::string t = bench::DIRECTIONS_HEAD;
  char l[96];
  for (int d = 0; d < 50; ++d) {
    std::snprintf(l, sizeof l, "N%03d NOP ZUV_T  MAG 000%03d M 000 000 (11111) 0 T\r\nI%03d\r\nE;\r\n", 100 + d,
                  100 + d, 200 + d);
    t += l;
  }
  return t;
}

bool setup() {
  char tmpl[] = "/tmp/zuv_bench_darx_XXXXXX";
  g_dir = mkdtemp(tmpl);
  plat::settings_set("drives", "C", g_dir);
  plat::dos_chdir("C:\\");
  std::filesystem::create_directories(g_dir + "/ARX");
  std::filesystem::create_directories(g_dir + "/FLOP");
  std::ofstream(g_dir + "/NAPR.CFG", std::ios::binary) << directions();
  bench::name_files(g_names);
  NAME_CAT_DARX = g_cat;
  NAME_DIR_DARX = g_arx;
  NAME_ZAP_FLOP = g_flop;
  Q_DISCET = 2;
  Devices[0] = HardDrv{'C', 1, 3, 0, 0};
  START_ZUV = 1;  // no process runs: the store does not yield
  isRESERV = 0;
  ZUV_R = 0;
  MAX_QNAPR = 200;
  EMK_TARX = kSlots;
  TARX_MIN = 0;
  QLINES = 2;
  QLINES_TOTAL = 4;
  NLINES_TIME = 2;
  NLINES_FON = 3;
  bench::lay_lines(g_lines, g_answers, 4);
  return route_start() == 0 && cont_start_0() == 2 && cont_start() == 0 && tarx_start() == 0 && start_arx() == 0;
}

// kTelegrams sent telegrams in queue 2 of 50 directions.
bool fill() {
  static const char text[] = "ZCZC 200001 A TELEGRAM SENT AND WAITING FOR THE LONG-TERM ARCHIVE NNNN";
  const uint32_t now = zuv_now();
  for (int k = 0; k < kTelegrams; ++k) {
    t_pascom p{};
    p.route = uint16_t(200 + k % 50);
    p.index = 1;
    p.prt = 3;
    p.ctg = 4;
    p.size = uint16_t(sizeof text - 1);
    p.nline = -1;
    if (!c_creat(&p, text)) return false;
    SQUE& q = QUE[p.dcom];
    const int napr = q.nom_napr;
    tarx_corr_dec(napr, 0);
    que_del(p.dcom);
    q.time_tr = now;
    que_ins(p.dcom, napr, 2, 0);
    tarx_corr_inc(napr, 2);
    write_que(p.dcom, 0);
  }
  return ZUV_flush(F_QUE) == 0;
}

void BM_ArchiveDump(benchmark::State& st) {
  plat::use_real_clock();
  if (!setup() || !fill()) {
    st.SkipWithError("the store did not start or fill");
    return;
  }
  S_CATARX c = catarx_unprepared(0);
  c.ny = 'C';
  c.kcomm = 0;
  c.size = c.free = 0xFFFFFFF0u;
  c.dtwork = zuv_now();
  c.dtstart = c.dtend = ZUV_TIME_FLOOR;
  if (!darx_lay_out(0, c, true)) {
    st.SkipWithError("the archive file was not laid out");
    return;
  }
  double per_s = 0, read_ms = 0;
  long dumped = 0;
  for (auto _ : st) {
    DarxWriter w;
    int why = 0;
    if (!darx_writer_open(&w, 0, &why)) {
      st.SkipWithError("the archive file did not open");
      return;
    }
    t_fnarx f{0, 0, 0, 0, 1, NO_SLOT};
    start_get_arx(&f);
    uint32_t chain = 0, slot = 0;
    int napr = 0;
    const auto t0 = std::chrono::steady_clock::now();
    while (test_get_arx(&f, &slot, &napr)) {
      t_pascom* p = c_give_arx(slot);
      if (!p) break;
      S_CATFLOP copy{};
      if (darx_put(&w, p, &chain, &copy) != 0 || !darx_commit(&w, copy, true, &why)) {
        free_mem(p, 42);
        break;
      }
      set_pr_arx(slot);
      free_mem(p, 42);
      ++dumped;
    }
    darx_writer_close(&w);  // synced: on the disk
    ZUV_flush(F_QUE);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    per_s = s > 0 ? dumped / s : 0;
    const auto r0 = std::chrono::steady_clock::now();
    std::ifstream in(g_dir + "/ARX/000", std::ios::binary);
    std::vector<char> buf(1 << 16);
    size_t bytes = 0;
    while (in.read(buf.data(), std::streamsize(buf.size())) || in.gcount() > 0) bytes += size_t(in.gcount());
    read_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - r0).count();
    std::printf("archive dump: %ld telegrams, %.0f per second (target >= 10,000); data file %zu bytes read back "
                "in %.1f ms\n",
                dumped, per_s, bytes, read_ms);
  }
  st.counters["dumped_per_s"] = per_s;
  st.counters["read_ms"] = read_ms;
  std::filesystem::remove_all(g_dir);
}

}  // namespace

BENCHMARK(BM_ArchiveDump)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
