// A main storing and sending as fast as it can while its reserve follows:
// two processes of this program, each a centre's store in a temporary
// directory of its own on local disk (/tmp), each on its own kernel and the
// real clock. The main's line process stores a telegram (c_creat), takes it
// (c_give), loads its text and confirms it (c_destroy), again and again,
// journaling every change (four records a round trip: the counters, the
// stored telegram, the give, the confirmation). The reserve's reserve line
// runs its own body (BrumReserv) on the main's journal through its network
// drive, with its own cadence: one record a kernel round while behind, a
// look every 550 ms once it has caught up. The main notes when each record
// became readable (its file seam, just before the header write that shows
// it; shared memory between the two processes), the reserve's file seam
// when it was read for its replay.
//
// Counters:
//   journal_per_s    records the main wrote per second
//   replayed_per_s   records the reserve replayed per second, from its first
//                    replay to its last (unsynced, the main's whole run lies
//                    waiting at the reserve's next look, so this is the
//                    replay's own speed; synced, the reserve keeps pace)
//   lag_p50_ms       median time from a record's writing to its replay
//   lag_max_ms       the longest
//   lag_max_records  the most records the reserve was ever behind
// Two runs: every ZUV_flush writes but does not sync (the program's own
// cost), and every ZUV_flush syncs as the centre does (the disk's).
//
// Run: build/release/bench/bench_standby_follow.
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_centre.h"
#include "config/directions.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "platform/clock.h"
#include "platform/drives.h"
#include "platform/fileio.h"
#include "platform/settings.h"
#include "run/run.h"
#include "standby/journal.h"
#include "standby/replay.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"

namespace {

// Round trips of one run and whether every flush syncs (the benchmark's
// two arguments); four records a round trip, fewer than the ring holds.
int kTrips = 0;
uint32_t kRecords = 0;
bool g_synced = false;

// Shared by the two processes.
struct Shared {
  std::atomic<int> main_ready{0}, go{0}, main_done{0};
  std::atomic<uint32_t> written{0};  // records the main has written
  double main_seconds = 0;
  int64_t written_us[EVNT_SLOTS];    // when each record became readable
};
Shared* g_sh = nullptr;

int64_t now_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::vector<int64_t> g_lag_us;
uint32_t g_max_behind = 0;
int64_t g_first_us = 0, g_last_us = 0;

bool g_is_main = false;

// The host's files, without syncs unless asked. On the main it stamps the
// records a header write makes readable, before that write: a reserve that
// reads the new header finds every record up to it stamped. On the reserve
// it watches the reads of the main's record file: a header read shows how
// far behind the reserve is, a record read is the moment that record is
// replayed.
class Files : public plat::FileIoFilter {
 public:
  Files() : FileIoFilter(plat::unix_fileio()) {}
  int sync(int fd) override { return g_synced ? FileIoFilter::sync(fd) : 0; }
  int sync_dir(const std::string& d) override { return g_synced ? FileIoFilter::sync_dir(d) : 0; }
  long write_at(int fd, const void* b, size_t n, uint64_t off) override {
    if (g_is_main && g_sh && fd == F_EVNT && off == 0 && n == HDR_FEVNT_SIZE) {
      hdrFEVNT h;
      hdr_fevnt_decode(static_cast<const uint8_t*>(b), h);
      const int64_t t = now_us();
      uint32_t seen = g_sh->written.load();
      for (; seen < h.Count && seen < kRecords; ++seen) std::atomic_ref<int64_t>(g_sh->written_us[seen]).store(t);
      g_sh->written.store(seen);
    }
    return FileIoFilter::write_at(fd, b, n, off);
  }
  long read_at(int fd, void* b, size_t n, uint64_t off) override {
    const long r = FileIoFilter::read_at(fd, b, n, off);
    if (fd != F_LAN_EVNT || r != long(n)) return r;
    const int64_t t = now_us();
    if (off == 0 && n == HDR_FEVNT_SIZE) {
      hdrFEVNT h;
      hdr_fevnt_decode(static_cast<const uint8_t*>(b), h);
      g_max_behind = std::max(g_max_behind, evnt_backlog(h.Count, CurHdrEvent.Count));
    } else if (n == TEVNT_SIZE && off >= HDR_FEVNT_SIZE) {
      const uint64_t slot = (off - HDR_FEVNT_SIZE) / TEVNT_SIZE;
      if (slot < kRecords && g_lag_us.size() == slot) {
        if (!g_first_us) g_first_us = t;
        g_last_us = t;
        g_lag_us.push_back(t - std::atomic_ref<int64_t>(g_sh->written_us[slot]).load());
      }
    }
    return r;
  }
};
Files g_io;

std::vector<DESLN> g_lines(4);
std::string g_answers(4 * 21, '&');
char g_names[9][16] = {"NAPR.CFG", "ANSWER.DAT", "NOTES.DAT", "ZUV.SYS", "PASP.DAT",
                       "COMM.DAT", "QUE.DAT",    "EVNT.DAT",  ""};

// An office with line 0, the reserve line 1, the three directions every
// file needs.
const std::string kDirections = std::string(bench::DIRECTIONS_HEAD) +
    "N010 NOP ZUV_T  RKR 000010 M 000 000 (11111) 0 OFFICE\r\n"
    "L000/050 001 0 B 00000000000000000 0 0 00 00 0\r\nZ123100\r\nE;\r\n"
    "N030 NOP ZUV_T  RSV 000030 M 000 000 (11111) 0 RESERVE\r\n"
    "L001/050 001 0 B 00000000000000000 0 0 00 00 0\r\nE;\r\n";

bool setup_store(const std::string& dir, bool reserve, const std::string& main_dir) {
  plat::settings_clear();
  plat::settings_set("drives", "C", dir);
  if (reserve) plat::settings_set("drives", "Z", main_dir);
  plat::dos_chdir("C:\\");
  plat::set_fileio(&g_io);
  std::ofstream(dir + "/NAPR.CFG", std::ios::binary) << kDirections;
  bench::name_files(g_names);
  NAME_EVNT = g_names[7];
  std::memset(Devices, 0, sizeof Devices);
  Devices[0] = HardDrv{'C', 1, 'C' - 64, 0, 0};
  if (reserve) Devices[1] = HardDrv{'Z', 1, 'Z' - 64, 1, 0};
  START_ZUV = 1;
  isRESERV = reserve;
  isUnderLAN = 1;
  devLANevt = 'Z';
  ZUV_R = 0;
  MAX_QNAPR = 100;
  EMK_TARX = kTrips + 10;
  TARX_MIN = 0;
  QLINES = 2;
  QLINES_TOTAL = 4;
  NLINES_TIME = 2;
  NLINES_FON = 3;
  bench::lay_lines(g_lines, g_answers, 4);
  TABLIN[1].type_line = tln_RSV;  // the reserve line works on a reserve
  return route_start() == 0 && StartF_EVNT() == 1 && cont_start_0() == 2 && cont_start() == 0 &&
         tarx_start() == 0;
}

void take_turn() {
  write_inp_rs(make_siors(EV_CMD, uint16_t(P_LINE), 0xE3));
  do get_rs_p();
  while (!(ACT_PROC.sourc == EV_CMD && ACT_PROC.s == 0xE3 && ACT_PROC.line == P_LINE));
}

// --- the main --------------------------------------------------------------

void round_trips() {
  static const char text[] = "ZCZC 123100 BENCH TELEGRAM OF A TYPICAL LENGTH FOR A ROUND TRIP "
                             "THROUGH THE STORE NNNN";
  const int64_t t0 = now_us();
  for (int done = 0; done < kTrips; ++done) {
    t_pascom p = bench::trip_passport(sizeof text - 1);
    if (!c_creat(&p, text)) break;
    t_pascom* c = c_give();
    if (!c || !c_give_t(c)) break;
    c->tr_time = p.rc_time;
    if (!c_destroy(c)) break;
    take_turn();
  }
  g_sh->main_seconds = double(now_us() - t0) / 1e6;
  g_sh->main_done.store(1);
  write_inp_rs(make_siors(EV_CMD, NLINES_FON, 0xE2));
  for (;;) get_rs_p();
}

void main_console() {
  START_ZUV = 0;
  write_inp_rs(make_siors(EV_CMD, 0, 0xE1));
  do get_rs_p();
  while (!(ACT_PROC.sourc == EV_CMD && ACT_PROC.s == 0xE2));
  proc_exit_to_main();
}

[[noreturn]] void run_main(const std::string& dir) {
  g_is_main = true;
  if (!setup_store(dir, false, "")) _exit(2);
  g_sh->main_ready.store(1);
  while (!g_sh->go.load()) usleep(1000);
  kernel_reset();
  RSL_START(4);
  proc_start_start(4);
  YprStart();
  time_start(4, 2);
  proc_start_st(0, [] {
    // A process begins with the event that woke it: the console's word.
    while (!(ACT_PROC.sourc == EV_CMD && ACT_PROC.s == 0xE1)) get_rs_p();
    round_trips();
  }, 3000);
  proc_start_st(3, main_console, 3500);
  enableWriteToBufRead = TRUE;
  proc_go();
  _exit(0);
}

// --- the reserve -----------------------------------------------------------

// The reserve's console: lets the main begin once the reserve line follows
// it, then waits until every record has been replayed.
void reserve_console() {
  while (RSV_RUN == 0) {
    timer_start_n_55(P_LINE, 1);
    get_rs_p();
  }
  g_sh->go.store(1);
  while (!(g_sh->main_done.load() && CurHdrEvent.Count >= g_sh->written.load())) {
    timer_start_n_55(P_LINE, 2);
    get_rs_p();
  }
  proc_exit_to_main();
}

bool run_reserve(const std::string& dir, const std::string& main_dir) {
  if (!setup_store(dir, true, main_dir)) return false;
  kernel_reset();
  isRESERV = 1;  // the kernel's reset makes every centre a main
  RSL_START(4);
  proc_start_start(4);
  YprStart();
  time_start(4, 2);
  TABLIN[1].state_line = S_PB;
  proc_start_st(1, BrumReserv, 3000);
  timer_start_n(1, 1);  // its first event, as the start-up gives every line
  proc_start_st(3, reserve_console, 3500);
  enableWriteToBufRead = TRUE;
  START_ZUV = 0;
  proc_go();
  return true;
}

void BM_StandbyFollow(benchmark::State& st) {
  plat::use_real_clock();
  kTrips = int(st.range(0));
  kRecords = 4 * uint32_t(kTrips);
  g_synced = st.range(1) != 0;
  g_lag_us.clear();
  g_lag_us.reserve(kRecords);
  g_max_behind = 0;
  g_first_us = g_last_us = 0;
  g_sh = static_cast<Shared*>(
      mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  new (g_sh) Shared();
  char tm[] = "/tmp/zuv_bench_main_XXXXXX", tr[] = "/tmp/zuv_bench_rsv_XXXXXX";
  const std::string md = mkdtemp(tm), rd = mkdtemp(tr);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) run_main(md);
  while (!g_sh->main_ready.load()) usleep(1000);
  bool ok = false;
  for (auto _ : st) ok = run_reserve(rd, md);
  int status = 0;
  waitpid(child, &status, 0);
  if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || g_lag_us.size() < kRecords ||
      RSV_REFUSED != 0) {
    st.SkipWithError("the main or the reserve did not run through");
  } else {
    std::vector<int64_t> lag = g_lag_us;
    std::sort(lag.begin(), lag.end());
    const double journal = kRecords / g_sh->main_seconds;
    const double replayed = g_last_us > g_first_us ? 1e6 * double(kRecords) / double(g_last_us - g_first_us) : 0;
    st.counters["journal_per_s"] = journal;
    st.counters["replayed_per_s"] = replayed;
    st.counters["lag_p50_ms"] = double(lag[lag.size() / 2]) / 1000.0;
    st.counters["lag_max_ms"] = double(lag.back()) / 1000.0;
    st.counters["lag_max_records"] = g_max_behind;
    std::printf("standby: %.0f records a second journaled, %.0f replayed; lag %.1f ms median, %.1f ms at most, "
                "%u records at most (%u records, %d round trips)\n",
                journal, replayed, double(lag[lag.size() / 2]) / 1000.0, double(lag.back()) / 1000.0,
                g_max_behind, kRecords, kTrips);
  }
  zuv_reset();
  munmap(g_sh, sizeof(Shared));
  std::filesystem::remove_all(md);
  std::filesystem::remove_all(rd);
}

}  // namespace

// 7,000 round trips unsynced: the main at the program's own speed; 2,000
// synced: the main at the speed of the disk, as the centre runs.
BENCHMARK(BM_StandbyFollow)->Args({7000, 0})->Args({2000, 1})->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
