// Operator positions printing queued telegrams: 200 operator lines at 50
// baud on the emulated boards (each board's emulator a process of its
// own), one direction of positions, each line a teleprinter without call
// signalling that prints any telegram of its direction. The console stores
// four telegrams a position at the start (about 330 characters each,
// refolded at 69 letters: some 50 s at 50 baud), so that every position
// prints all the time; the far ends, in one feeder process, read what
// comes. Each telegram is edited, sent in portions with its unique-number
// line, counted and confirmed into queue 2.
//
// Counters: cpu_pct, the centre's share of one core (user + system time
// of this process over wall time) while the positions print (target:
// under 10%); printed_per_s, telegrams confirmed per second meanwhile.
//
// Run: build/release/bench/bench_position_print.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_offices.h"
#include "config/linestate.h"
#include "store/passport.h"
#include "telegram/telegram.h"


namespace {

constexpr int LINES = 200, NAPR = 30, PER_LINE = 4;
constexpr double SETTLE_S = 30.0, MEASURE_S = 60.0;
constexpr int32_t SLOTS_OF_ARCHIVE = 4000;

bench::Boards g_boards(LINES);
int g_go_pipe[2] = {-1, -1};
bench::Offices g_centre;
double g_share = -1, g_rate = 0;
uint32_t g_printed = 0;

// The feeder: dials every position, then reads and forgets what comes.
pid_t start_feeder() {
  if (pid_t pid = bench::fork_feeder(g_go_pipe)) return pid;
  bench::wait_go(g_go_pipe[0]);
  std::vector<int> fd(LINES, -1);
  for (int i = 0; i < LINES; ++i) fd[i] = bench::dial_far(g_boards.port(i));
  char buf[4096];
  for (;;) {
    for (int f : fd)
      if (f >= 0)
        while (read(f, buf, sizeof buf) > 0) {
        }
    usleep(20000);
  }
}

uint32_t printed() {
  const SCAT* c = cat_yk(NAPR);
  return c ? c->KCOMM[10] : 0;
}

void store_telegrams() {
  std::string body = cp866::from_utf8("ЗЦЗЦ 017 П123 250 1\r\n(200 200300/01 0017 0959 21.12)\r\n\nМОСКВА ИВАНОВУ=\r\n");
  for (int k = 0; k < 4; ++k) body += cp866::from_utf8("ПРИЕЗЖАЮ ЗАВТРА ПОЕЗДОМ ДЕВЯТЬ ВАГОН ШЕСТЬ ЖДИТЕ НА ВОКЗАЛЕ ");
  body += cp866::from_utf8("=\r\n\r\nПЕТРОВ\r\nНННН  ");
  for (int k = 0; k < LINES * PER_LINE; ++k) {
    t_pascom p{};
    p.route = 123;
    p.index = 250;
    p.prt = 3;
    p.ctg = 4;
    p.size = uint16_t(body.size());
    p.type_net = net_KC;
    p.nline = -1;
    p.pp = 1;
    p.rc_time = zuv_now();
    c_creat(&p, body.c_str());
  }
}

void console() {
  bench::wait_s(2.0);
  (void)!write(g_go_pipe[1], "g", 1);
  bench::wait_s(3.0);  // the far ends are connected
  // The positions are working (operator lines start out of work until
  // their first poll).
  for (int l = 0; l < LINES; ++l) set_state_line(l, S_PB, nullptr, FALSE);
  store_telegrams();
  bench::wait_s(SETTLE_S);
  const uint32_t p0 = printed();
  const bench::Window w = bench::measure(MEASURE_S);
  g_share = w.share;
  g_printed = printed() - p0;
  g_rate = g_printed / w.wall_s;
  proc_exit_to_main();
}

std::string directions() {
  std::string s = std::string(bench::DIRECTIONS_HEAD) + "N030 NOP ZUV_T  RKG 123456 M 000 000 (11111) 0 POSITIONS\r\n";
  char row[96];
  for (int l = 0; l < LINES; ++l) {
    std::snprintf(row, sizeof row, "L%03d/050 %03d 0 O 11111100000000010 1 0 00 00 1\r\n", l, l % 100 + 1);
    s += row;
  }
  return s + "Z123250\r\nE;\r\n";
}

bool set_up() {
  if (!g_boards.start_emulators("positions")) return bench::fail("the board emulators");
  g_boards.children.push_back(start_feeder());
  return g_centre.start(g_boards, LINES, directions(), NAPR + 1, SLOTS_OF_ARCHIVE, console, proc1);
}

void tear_down() { bench::Offices::stop(g_boards); }

void BM_PositionPrint(benchmark::State& state) {
  if (!bench::run(state, set_up, tear_down, "the centre could not start")) return;
  state.counters["cpu_pct"] = g_share * 100;
  state.counters["printed_per_s"] = g_rate;
  std::printf("\n%d operator positions at 50 baud printing queued telegrams:\n", LINES);
  std::printf("  %.2f telegrams confirmed per second (%u in %.0f s)\n", g_rate, g_printed, MEASURE_S);
  std::printf("  centre CPU %.2f%% of one core (target < 10%%)\n", g_share * 100);
}

}  // namespace

BENCHMARK(BM_PositionPrint)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
