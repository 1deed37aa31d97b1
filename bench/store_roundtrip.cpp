// Round trips through the current archive: a line process stores a
// telegram (c_creat), takes it (c_give), loads its text (c_give_t) and
// confirms it (c_destroy), again and again, on the real kernel and the real
// clock, with the store's files in a temporary directory on local disk
// (/tmp). The clock process runs beside it with its own body, flushing the
// store's files at the periods of the parameter file.
//
// Two figures (benchmark counters):
//   round_trips_per_s         the disk syncs are those of the clock
//                             process's periodic flushes; every other
//                             ZUV_flush (the context file's, at each unique
//                             number) writes but does not sync.
//                             Target: at least 20,000 per second.
//   round_trips_synced_per_s  every ZUV_flush synced to disk.
//
// Run: build/release/bench/bench_store_roundtrip.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/desln.h"
#include "config/directions.h"
#include "config/params.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "platform/clock.h"
#include "platform/drives.h"
#include "platform/fileio.h"
#include "platform/pump.h"
#include "platform/settings.h"
#include "stat/stat.h"
#include "store/store.h"
#include "super/clock.h"
#include "super/start.h"

namespace {

constexpr int kFast = 60000, kSynced = 400;
constexpr int32_t kSlots = kFast + kSynced + 10;

// The host's files, where a sync goes to the disk only from the clock
// process, or always.
class ClockSyncs : public plat::FileIoFilter {
 public:
  ClockSyncs() : FileIoFilter(plat::unix_fileio()) {}
  bool all = false;
  long passed = 0, held = 0;
  int sync(int fd) override { return go() ? FileIoFilter::sync(fd) : 0; }
  int sync_dir(const std::string& d) override { return go() ? FileIoFilter::sync_dir(d) : 0; }

 private:
  bool go() {
    const bool pass = all || P_LINE == NLINES_TIME;
    ++(pass ? passed : held);
    return pass;
  }
};

ClockSyncs g_io;
std::string g_dir;
std::vector<DESLN> g_lines(3);
std::string g_answers(3 * 21, '&');
char g_names[8][16] = {"NAPR.CFG", "ANSWER.DAT", "NOTES.DAT", "ZUV.SYS", "PASP.DAT", "COMM.DAT", "QUE.DAT", ""};
int g_trips = 0;
double g_seconds = 0;

// One office direction with line 0; the three directions every file needs.
const char* kDirections =
    "123 000 BENCH\r\n000000 000000;\r\n000000\r\n000000\r\n000000\r\n"
    "N001 NOP ZUV_T  PRT 000001 M 000 000 (11111) 0 P\r\nE;\r\n"
    "N002 NOP ZUV_T  ASY 000002 M 000 000 (11111) 0 A\r\nE;\r\n"
    "N003 NOP ZUV_T  AKC 000003 M 000 000 (11111) 0 K\r\nE;\r\n"
    "N010 NOP ZUV_T  RKR 000010 M 000 000 (11111) 0 OFFICE\r\n"
    "L000/050 001 0 B 00000000000000000 0 0 00 00 0\r\nZ123100\r\nE;\r\n";

bool setup_store() {
  char tmpl[] = "/tmp/zuv_bench_store_XXXXXX";
  g_dir = mkdtemp(tmpl);
  plat::settings_set("drives", "C", g_dir);
  plat::dos_chdir("C:\\");
  plat::set_fileio(&g_io);
  std::ofstream(g_dir + "/NAPR.CFG", std::ios::binary) << kDirections;
  NAME_NAPR = g_names[0];
  NAME_A_ANSWER = g_names[1];
  NAME_NOTES = g_names[2];
  NAME_SYS = g_names[3];
  NAME_PASP = g_names[4];
  NAME_COMM = g_names[5];
  NAME_QUE = g_names[6];
  START_ZUV = 1;
  isRESERV = 0;
  ZUV_R = 0;
  MAX_QNAPR = 100;
  EMK_TARX = kSlots;
  FLUSH_SYS = 60;
  FLUSH_QUE = FLUSH_PASP = FLUSH_COMM = 30;
  TARX_MIN = 0;
  TABLIN = g_lines.data();
  QLINES = 1;
  QLINES_TOTAL = 3;
  NLINES_TIME = 1;
  NLINES_FON = 2;
  for (int i = 0; i < 3; ++i) {
    TABLIN[i].auto_ans = &g_answers[size_t(i) * 21];
    clear_desc_line(i);
  }
  P_LINE = NLINES_FON;
  return route_start() == 0 && cont_start_0() == 2 && cont_start() == 0 && tarx_start() == 0;
}

// Lets the pump and the other processes run once.
void take_turn() {
  write_inp_rs(make_siors(EV_CMD, uint16_t(P_LINE), 0xE3));
  do get_rs_p();
  while (!(ACT_PROC.sourc == EV_CMD && ACT_PROC.s == 0xE3 && ACT_PROC.line == P_LINE));
}

void round_trips() {
  static const char text[] = "ZCZC 123100 BENCH TELEGRAM OF A TYPICAL LENGTH FOR A ROUND TRIP "
                             "THROUGH THE STORE NNNN";
  const auto t0 = std::chrono::steady_clock::now();
  int done = 0;
  for (; done < g_trips; ++done) {
    t_pascom p{};
    p.route = 123;
    p.index = 100;
    p.prt = 3;
    p.ctg = 4;
    p.size = uint16_t(sizeof text - 1);
    p.nline = -1;
    if (!c_creat(&p, text)) break;
    t_pascom* c = c_give();
    if (!c || !c_give_t(c)) break;
    c->tr_time = p.rc_time;
    if (!c_destroy(c)) break;
    take_turn();
  }
  g_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  g_trips = done;
  write_inp_rs(make_siors(EV_CMD, NLINES_FON, 0xE2));
  for (;;) get_rs_p();
}

void console() {
  START_ZUV = 0;
  write_inp_rs(make_siors(EV_CMD, 0, 0xE1));
  do get_rs_p();
  while (!(ACT_PROC.sourc == EV_CMD && ACT_PROC.s == 0xE2));
  proc_exit_to_main();
}

// One run of n round trips; their rate.
double run(int n, bool sync_all) {
  g_io.all = sync_all;
  g_trips = n;
  kernel_reset();
  RSL_START(3);
  proc_start_start(3);
  YprStart();
  time_start(3, 1);
  proc_start_st(0, round_trips, 3000);
  proc_start_st(1, time_diag_start, 3500);
  proc_start_st(2, console, 3500);
  timer_start_n(1, 1);
  enableWriteToBufRead = TRUE;
  proc_go();
  kernel_reset();
  return g_trips == n && g_seconds > 0 ? n / g_seconds : 0;
}

void BM_StoreRoundTrip(benchmark::State& st) {
  plat::use_real_clock();
  if (!setup_store()) {
    st.SkipWithError("the store did not start");
    return;
  }
  double fast = 0, synced = 0;
  long fast_syncs = 0, synced_syncs = 0;
  for (auto _ : st) {
    fast = run(kFast, false);
    fast_syncs = g_io.passed;
    g_io.passed = 0;
    synced = run(kSynced, true);
    synced_syncs = g_io.passed;
  }
  st.counters["round_trips_per_s"] = fast;
  st.counters["round_trips_synced_per_s"] = synced;
  std::printf("store round trips: %.0f per second with the clock's flushes (%ld syncs, target >= 20,000); "
              "%.0f per second with every flush synced (%ld syncs)\n",
              fast, fast_syncs, synced, synced_syncs);
  store_reset();
  ZUV_closeall();
  plat::set_fileio(nullptr);
  std::filesystem::remove_all(g_dir);
}

}  // namespace

BENCHMARK(BM_StoreRoundTrip)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
