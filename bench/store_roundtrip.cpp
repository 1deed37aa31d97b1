// Round trips through the current archive with the durability promise in
// force, and the start of a full archive.
//
// Round trips: 100 line processes store a telegram each (c_creat), answer
// its sender on their line, take a telegram (c_give), load its text
// (c_give_t), send it on their line and confirm it (c_destroy), again and
// again, on the real kernel and the real clock, with the store's files in a
// temporary directory on local disk (/tmp). A line's output is an output
// call of the pump, as the driver's transmitter is, and leaves through a
// board link at the end of the kernel's turn, when every line served in
// that sweep has queued its own: before it leaves, the store files written
// since their last sync are synced, one sync per file for everything the
// lines wrote in that turn (the group commit, docs/durability.md). A round
// trip has two outputs, so the lines meet in two turns per round: the
// storing one syncs the four store files, the giving one the queue file,
// five syncs per hundred round trips. The clock process runs beside them,
// flushing at the parameter file's periods.
//   round_trips_per_s          the same work with the syncs held (only the
//                              clock's flushes reach the disk)
//   round_trips_synced_per_s   with the promise: every answer and every
//                              text leaves after its files are on the disk
//                              (target: at least a quarter of the figure
//                              above; what is left is the host's fdatasync,
//                              whose time the bench prints beside it)
// The start: an archive of 30,000 telegrams over 50 directions and five
// priorities (some given, some sent) is started again (tarx_start).
//   tarx_start_ms              the centre's own time (CPU) of that start
//                              (target: under 1,000)
//
// Run: build/release/bench/bench_store_roundtrip.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_centre.h"
#include "config/directions.h"
#include "config/services.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "platform/boardlink.h"
#include "platform/clock.h"
#include "platform/drives.h"
#include "platform/durable.h"
#include "platform/fileio.h"
#include "platform/pump.h"
#include "platform/settings.h"
#include "run/run.h"
#include "stat/stat.h"
#include "store/store.h"
#include "super/clock.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"

namespace {

constexpr int kLines = 100;
constexpr int kTrips = 300;          // per line and run
constexpr int32_t kSlots = 30010;    // room for the start's 30,000

// The host's files; syncs pass always, or only from the clock process.
class Syncs : public plat::FileIoFilter {
 public:
  Syncs() : FileIoFilter(plat::unix_fileio()) {}
  bool all = true;
  long passed = 0, held = 0;
  double sync_s = 0;  // spent in the syncs that passed
  int sync(int fd) override {
    if (!go()) return 0;
    const auto t0 = std::chrono::steady_clock::now();
    const int r = FileIoFilter::sync(fd);
    sync_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return r;
  }
  int sync_dir(const std::string& d) override { return go() ? FileIoFilter::sync_dir(d) : 0; }

 private:
  bool go() {
    const bool pass = all || P_LINE == NLINES_TIME;
    ++(pass ? passed : held);
    return pass;
  }
};

// One board link for all the lines: what they queue in one turn leaves in
// one send.
struct Wire : plat::BoardLink {
  size_t transmit(const uint8_t*, size_t n) override { return n; }
};

Syncs g_io;
Wire g_wire;
// The store's temporary directory, removed at the end of the program
// whichever benchmarks ran.
struct TempDir {
  std::string path;
  ~TempDir() {
    if (!path.empty()) std::filesystem::remove_all(path);
  }
};
TempDir g_tmp;
std::string& g_dir = g_tmp.path;
std::vector<DESLN> g_lines(kLines + 2);
std::string g_answers((kLines + 2) * 21, '&');
char g_names[8][16] = {"NAPR.CFG", "ANSWER.DAT", "NOTES.DAT", "ZUV.SYS", "PASP.DAT", "COMM.DAT", "QUE.DAT", ""};
int g_left = 0;
double g_seconds = 0;
std::vector<int> g_waiting;  // lines whose output leaves at the next turn
bool g_flush_due = false;

// The directions every file needs, one office direction 10 with the 100
// lines, and 50 trunk directions for the start.
std::string directions() {
  std::string t = std::string(bench::DIRECTIONS_HEAD) +
      "N010 NOP ZUV_T  RKR 000010 M 000 000 (11111) 0 OFFICE\r\n";
  char l[96];
  for (int n = 0; n < kLines; ++n) {
    std::snprintf(l, sizeof l, "L%03d/050 %03d 0 B 00000000000000000 0 0 00 00 0\r\n", n, n + 1);
    t += l;
  }
  t += "Z123100\r\nE;\r\n";
  for (int d = 0; d < 50; ++d) {
    std::snprintf(l, sizeof l, "N%03d NOP ZUV_T  MAG 000%03d M 000 000 (11111) 0 T\r\nI%03d\r\nE;\r\n", 100 + d,
                  100 + d, 200 + d);
    t += l;
  }
  return t;
}

bool setup_store() {
  char tmpl[] = "/tmp/zuv_bench_store_XXXXXX";
  g_dir = mkdtemp(tmpl);
  plat::settings_set("drives", "C", g_dir);
  plat::dos_chdir("C:\\");
  plat::set_fileio(&g_io);
  std::ofstream(g_dir + "/NAPR.CFG", std::ios::binary) << directions();
  bench::name_files(g_names);
  START_ZUV = 1;
  isRESERV = 0;
  ZUV_R = 0;
  MAX_QNAPR = 200;
  EMK_TARX = kSlots;
  FLUSH_SYS = 60;
  FLUSH_QUE = FLUSH_PASP = FLUSH_COMM = 30;
  TARX_MIN = 0;
  QLINES = kLines;
  QLINES_TOTAL = kLines + 2;
  NLINES_TIME = kLines;
  NLINES_FON = kLines + 1;
  bench::lay_lines(g_lines, g_answers, kLines + 2);
  return route_start() == 0 && cont_start_0() == 2 && cont_start() == 0 && tarx_start() == 0;
}

// The line's output: it leaves at the end of the kernel's turn with every
// other line's, and the line goes on once it has left (a command of our own
// stands for the driver's end of output).
void output() {
  g_waiting.push_back(P_LINE);
  if (!g_flush_due) {
    g_flush_due = true;
    plat::call_output([] {
      static const uint8_t bytes[] = {'+'};
      g_wire.send(bytes, 1);
      for (int l : g_waiting) write_inp_rs(make_siors(EV_CMD, uint16_t(l), 0xE4));
      g_waiting.clear();
      g_flush_due = false;
    });
  }
  do get_rs_p();
  while (!(ACT_PROC.sourc == EV_CMD && ACT_PROC.s == 0xE4));
}

void line() {
  static const char text[] = "ZCZC 123100 BENCH TELEGRAM OF A TYPICAL LENGTH FOR A ROUND TRIP "
                             "THROUGH THE STORE NNNN";
  TABLIN[P_LINE].state_line = S_PB;
  for (int k = 0; k < kTrips; ++k) {
    t_pascom p = bench::trip_passport(sizeof text - 1);
    if (!c_creat(&p, text)) break;
    output();  // the sender is told
    t_pascom* c = c_give();
    if (!c || !c_give_t(c)) break;
    output();  // the text leaves
    c->tr_time = p.rc_time;
    if (!c_destroy(c)) break;
    // The archive takes what was sent.
    const uint32_t s = CAT[10].COMM[10];
    if (s != NO_SLOT) c_delete(c_give_arx(s));
  }
  if (--g_left == 0) write_inp_rs(make_siors(EV_CMD, NLINES_FON, 0xE2));
  for (;;) get_rs_p();
}

void console() {
  START_ZUV = 0;
  for (int l = 0; l < kLines; ++l) write_inp_rs(make_siors(EV_CMD, uint16_t(l), 0xE1));
  const auto t0 = std::chrono::steady_clock::now();
  do get_rs_p();
  while (!(ACT_PROC.sourc == EV_CMD && ACT_PROC.s == 0xE2));
  g_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  proc_exit_to_main();
}

// A line's body starts with its first event: the console's go.
void wait_start() {
  while (!(ACT_PROC.sourc == EV_CMD && ACT_PROC.s == 0xE1)) get_rs_p();
  line();
}

// One run of kTrips round trips on each line; their rate.
double run(bool synced) {
  g_io.all = synced;
  g_io.passed = g_io.held = 0;
  g_io.sync_s = 0;
  g_left = kLines;
  kernel_reset();
  RSL_START(kLines + 2);
  proc_start_start(kLines + 2);
  YprStart();
  time_start(kLines + 2, kLines);
  for (int l = 0; l < kLines; ++l) proc_start_st(l, wait_start, 3000);
  proc_start_st(kLines, time_diag_start, 3500);
  proc_start_st(kLines + 1, console, 3500);
  timer_start_n(kLines, 1);
  enableWriteToBufRead = TRUE;
  proc_go();
  kernel_reset();
  return g_seconds > 0 ? kLines * kTrips / g_seconds : 0;
}

void BM_StoreRoundTrip(benchmark::State& st) {
  plat::use_real_clock();
  if (!setup_store()) {
    st.SkipWithError("the store did not start");
    return;
  }
  double fast = 0, synced = 0;
  long fast_syncs = 0, synced_syncs = 0;
  double synced_sync_s = 0;
  for (auto _ : st) {
    fast = run(false);
    fast_syncs = g_io.passed;
    synced = run(true);
    synced_syncs = g_io.passed;
    synced_sync_s = g_io.sync_s;
  }
  st.counters["round_trips_per_s"] = fast;
  st.counters["round_trips_synced_per_s"] = synced;
  const double trips = double(kLines) * kTrips;
  std::printf("store round trips, %d lines: %.0f per second with the syncs held (%ld syncs); %.0f per second "
              "with every answer and text on the disk first (%ld syncs, %.2f per round trip, %.2f s in them of "
              "%.2f s; %.0f%% of the first, target >= 25%%)\n",
              kLines, fast, fast_syncs, synced, synced_syncs, synced_syncs / trips, synced_sync_s,
              synced > 0 ? trips / synced : 0, fast > 0 ? 100 * synced / fast : 0);
}

double cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// 30,000 telegrams over 50 trunk directions and five priorities; of each
// direction's, some given and some sent.
void BM_TarxStart(benchmark::State& st) {
  g_io.all = false;  // filling the archive need not wait for the disk
  P_LINE = 0;
  START_ZUV = 1;  // no process runs: the storing does not yield
  for (int k = 0; k < 30000; ++k) {
    static const char text[] = "ZCZC 200001 A TELEGRAM WAITING IN THE ARCHIVE FOR THE RESTART NNNN";
    t_pascom p{};
    p.route = uint16_t(200 + k % 50);
    p.index = 1;
    p.prt = uint8_t(k % 5);
    p.ctg = 4;
    p.size = uint16_t(sizeof text - 1);
    p.nline = -1;
    if (!c_creat(&p, text)) {
      st.SkipWithError("the archive did not take 30,000 telegrams");
      return;
    }
  }
  // A tenth given to their lines, a tenth sent.
  for (int d = 0; d < 50; ++d) {
    STB_ROUTE* np = TB_NAPR[100 + d];
    for (int prt = 1; prt < 5; ++prt) {
      int k = 0;
      for (uint32_t s = CAT[np->num].COMM[prt]; s != NO_SLOT && k < 30; ++k) {
        const uint32_t next = QUE[s].next;
        const int que = k % 2 ? 1 : 2;
        tarx_corr_dec(np->num, 0);
        que_del(s);
        que_ins(s, np->num, que, que == 2 ? 0 : prt);
        write_que(s, 0);
        s = next;
      }
    }
  }
  ZUV_flush(F_QUE);
  double ms = 0;
  uint32_t restored = 0;
  for (auto _ : st) {
    store_reset();
    ZUV_closeall();
    F_A_ANSWER = F_NOTES = -1;
    for (int i = 0; i < QLINES_TOTAL; ++i) clear_desc_line(i), TABLIN[i].pParProt = nullptr;
    TR_SOOB_QUE = TR_SOOB_MOD = TR_SOOB_TRAN = TR_SOOB_BAD = 0;
    if (route_start() != 0 || cont_start_0() != 0 || cont_start() != 0) {
      st.SkipWithError("the restart did not begin");
      return;
    }
    const double t0 = cpu_ms();
    if (tarx_start() != 0) {
      st.SkipWithError("tarx_start failed");
      return;
    }
    ms = cpu_ms() - t0;
    restored = TR_SOOB_QUE + TR_SOOB_MOD + TR_SOOB_TRAN;
  }
  st.counters["tarx_start_ms"] = ms;
  std::printf("tarx_start of %u telegrams: %.0f ms of the centre's own time (target < 1,000)\n", restored, ms);
  store_reset();
  ZUV_closeall();
  plat::set_fileio(nullptr);
}

}  // namespace

BENCHMARK(BM_StoreRoundTrip)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_TarxStart)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
