// Loading and saving a large directions file: 999 directions (every number
// the three-digit field can carry), 1,024 lines, 10,000 6-digit indexes,
// 999 3-digit indexes, protocol timings on every fourth line and tariff
// coefficients on every tenth direction. Targets (Release build): load
// (route_start) and save (save_napr) each under 50 ms.
//
// Run: bench_directions_file. The centre's drive C is a fresh temporary
// directory; the figures are printed at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/directions.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "platform/cp866.h"
#include "platform/drives.h"
#include "platform/settings.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "tables/parprot.h"

namespace {

// Generates a directions file as text, then times route_start reading it and save_napr writing the
// tables back. setup() prepares the drive, the names and the tables once; fresh_lines() relies on
// them and resets the line table before a load. BM_Save does one untimed load first, so that there
// are directions to save. The means go through globals to main, where -1 means that the benchmark
// gave no figure.
constexpr int LINES = 1024, DIRS = 999, INDEXES = 10000;

std::string g_dir;
std::vector<DESLN> g_lines;
std::string g_answers;
char g_napr[] = "NAPR.CFG", g_answer[] = "ANSWER.DAT", g_notes[] = "NOTES.DAT";
double g_load_ms = -1, g_save_ms = -1;
size_t g_bytes = 0;

// Directions 1 to 3 have fixed types; from 4 on the remainder by 3 decides, so 4 is RKR, 5 is RKG
// and 6 is MAG.
const char* type_of(int n) {
  switch (n) {
    case 1: return "PRT";
    case 2: return "ASY";
    case 3: return "AKC";
    default: return n % 3 == 0 ? "MAG" : n % 3 == 1 ? "RKR" : "RKG";
  }
}

std::string make_file() {
  std::string f = "001 002 CENTRE\n001100 001101;\n001102\n001103\n001104\n";
  int line = 0, ind = 0;
  char s[160];
  for (int n = 1; n <= DIRS; ++n) {
    std::snprintf(s, sizeof s, "N%03d NOP ZUV_T  %s %06d M 000 000 (11100) 0 DIR %d\n", n,
                  type_of(n), n, n);
    f += s;
    f += "S0 00 000000 00 000000 0 0 0 0 07 10 10 090 0 0 0 0 0 0 0 0 0 0 0 05 02 58 0 2000 0000 1000 05000 0\n";
    // The literal is split because a hex escape takes in every hex digit after it, and the digits
    // of 100 would become part of it.
    f += "\x96" "100 0 10\n";
    if (n % 3 == 1) f += "T1 08.00 17.00 XXXXXX  (11100)\n";
    // 1,024 lines: one for every direction, two for the first 25.
    for (int k = 0; k < (n <= LINES - DIRS ? 2 : 1); ++k, ++line) {
      std::snprintf(s, sizeof s, "L%03d/050 %03d 0 B 01000000000000010 0 %d 00 00 0 \n", line,
                    k + 1, line % 2);
      f += s;
      if (line % 4 == 0) f += "P005 015 017 045 025 003 010 060 040 060 016 160 240 030 5 3\n";
    }
    std::snprintf(s, sizeof s, "I%03d%s\n", n, n % 2 ? " A" : "");
    f += s;
    // 10,000 over 999 is 10 with 10 left over: the first ten directions get 11 indexes, the others
    // 10. The running ind keeps them distinct, from 100000 to 109999.
    for (int k = 0; k < INDEXES / DIRS + (n <= INDEXES % DIRS ? 1 : 0); ++k, ++ind) {
      std::snprintf(s, sizeof s, "Z%06d%s\n", 100000 + ind, ind % 5 ? "" : " A");
      f += s;
    }
    if (n % 10 == 0) f += "K0150 0100 0120 \n";
    f += "E;\n";
  }
  std::string out;
  // The text is built with bare line feeds and each becomes a CR LF pair here; the file is then
  // written in binary mode, which leaves the pairs as they are.
  for (char c : f) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

void setup() {
  if (!g_dir.empty()) return;
  char tmpl[] = "/tmp/zuv_bench_napr_XXXXXX";
  g_dir = mkdtemp(tmpl);
  plat::settings_set("drives", "C", g_dir);
  plat::dos_chdir("C:\\");
  START_ZUV = 1;
  isRESERV = 0;
  MAX_QNAPR = 1000;
  NAME_NAPR = g_napr;
  NAME_A_ANSWER = g_answer;
  NAME_NOTES = g_notes;
  g_lines.assign(LINES + 2, DESLN{});
  g_answers.assign((LINES + 2) * 21, '&');
  TABLIN = g_lines.data();
  QLINES = LINES;
  QLINES_TOTAL = LINES + 2;
  std::ofstream(g_dir + "/NAPR.CFG", std::ios::binary) << make_file();
}

// Brings the line table back to a blank state before a load. Needs setup() first, for TABLIN and
// QLINES_TOTAL.
void fresh_lines() {
  if (F_A_ANSWER >= 0) ZUV_close(F_A_ANSWER);
  if (F_NOTES >= 0) ZUV_close(F_NOTES);
  // With -1 in both handles, a second call does not close them again.
  F_A_ANSWER = F_NOTES = -1;
  for (int i = 0; i < QLINES_TOTAL; ++i) {
    TABLIN[i].auto_ans = &g_answers[size_t(i) * 21];
    clear_desc_line(i);
    TABLIN[i].pParProt = nullptr;
  }
}

void BM_Load(benchmark::State& state) {
  setup();
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    // Resetting the lines is kept out of the library's own timing as well as out of the mean
    // computed here.
    state.PauseTiming();
    fresh_lines();
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    int rc = route_start();
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++runs;
    if (rc != 0) state.SkipWithError("route_start failed");
  }
  g_load_ms = total / runs;
  state.counters["directions"] = K_NAPR;
}
// Registered ahead of BM_Save, so by default the loads run before any save.
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Save(benchmark::State& state) {
  setup();
  fresh_lines();
  if (route_start() != 0) {
    state.SkipWithError("route_start failed");
    return;
  }
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    int ok = save_napr();
    // Success is 1 here, whereas route_start reports it with 0.
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++runs;
    if (ok != 1) state.SkipWithError("save_napr failed");
  }
  g_save_ms = total / runs;
  g_bytes = size_t(std::filesystem::file_size(g_dir + "/NAPR.CFG"));
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("directions file: %d directions, %d lines, %d 6-digit indexes, %zu bytes\n", DIRS,
              LINES, INDEXES, g_bytes);
  std::printf("load %.2f ms, save %.2f ms (target under 50 ms each)\n", g_load_ms, g_save_ms);
  // g_dir is still empty when a command-line filter selected no benchmark, and then there is no
  // directory to remove.
  if (!g_dir.empty()) std::filesystem::remove_all(g_dir);
  return 0;
}
