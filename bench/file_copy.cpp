// The file manager's copy of a tree of 100 MB (100 files of 1 MB in four
// directories, on local disk in /tmp) into a new directory, run as the
// console process runs it: block after block, a yield and a look at the
// keyboard between them. Beside it, `cp -r` of the same tree, timed the
// same way (the tree is written once, so both read it from the cache).
//   copy_mb_per_s   the file manager's copy
//   cp_mb_per_s     cp -r
// Target: copy_mb_per_s at least half of cp_mb_per_s.
//
// Run: build/release/bench/bench_file_copy.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "operator/operator.h"
#include "platform/clock.h"
#include "platform/drives.h"
#include "platform/settings.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDirs = 4, kFiles = 25, kFileMb = 1;
constexpr double kTreeMb = double(kDirs * kFiles * kFileMb);

std::string g_top;
bool g_ok = false;
int g_round = 0;

void make_tree() {
  char tmpl[] = "/tmp/zuv_bench_fcopy_XXXXXX";
  g_top = mkdtemp(tmpl);
  std::string block(size_t(kFileMb) << 20, 0);
  for (size_t k = 0; k < block.size(); ++k) block[k] = char(k * 31 % 253);
  for (int d = 0; d < kDirs; ++d) {
    const fs::path dir = fs::path(g_top) / "SRC" / ("DIR" + std::to_string(d));
    fs::create_directories(dir);
    for (int f = 0; f < kFiles; ++f) {
      block[0] = char(d * kFiles + f);
      std::ofstream(dir / ("F" + std::to_string(f) + ".DAT"), std::ios::binary) << block;
    }
  }
}

// The console process: one copy of the tree, then back to main.
void console() {
  const std::string dst = "C:\\FM" + std::to_string(g_round);
  g_ok = fil_copy("C:\\SRC", dst.c_str());
  proc_exit_to_main();
}

double fm_copy_s() {
  constexpr int kSlots = 4;
  kernel_reset();
  if (!proc_start_start(kSlots)) return -1;
  YprStart();
  time_start(kSlots, kSlots - 2);
  for (int k = 0; k < kSlots - 1; ++k) proc_start_st(k, f_null, 0);
  proc_start_st(kSlots - 1, console, 0);
  START_ZUV = 0;
  const auto t0 = std::chrono::steady_clock::now();
  proc_go();
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  kernel_reset();
  return g_ok ? s : -1;
}

double cp_s() {
  const std::string cmd = "cp -r " + g_top + "/SRC " + g_top + "/CP" + std::to_string(g_round);
  const auto t0 = std::chrono::steady_clock::now();
  const int rc = std::system(cmd.c_str());
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return rc == 0 ? s : -1;
}

void BM_FileCopy(benchmark::State& st) {
  plat::use_real_clock();
  make_tree();
  plat::settings_set("drives", "C", g_top);
  plat::dos_chdir("C:\\");
  double fm = 0, cp = 0;
  for (auto _ : st) {
    ++g_round;
    const double a = fm_copy_s(), b = cp_s();
    if (a < 0 || b < 0) {
      st.SkipWithError(a < 0 ? "the file manager's copy failed" : "cp -r failed");
      break;
    }
    uintmax_t copied = 0;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(g_top) / ("FM" + std::to_string(g_round))))
      if (e.is_regular_file()) copied += e.file_size();
    if (copied != uintmax_t(kTreeMb) << 20) {
      st.SkipWithError("the file manager's copy is not the whole tree");
      break;
    }
    fm += a;
    cp += b;
    st.SetIterationTime(a);
    fs::remove_all(fs::path(g_top) / ("FM" + std::to_string(g_round)));
    fs::remove_all(fs::path(g_top) / ("CP" + std::to_string(g_round)));
  }
  const double n = double(st.iterations());
  if (fm > 0 && cp > 0) {
    st.counters["copy_mb_per_s"] = kTreeMb * n / fm;
    st.counters["cp_mb_per_s"] = kTreeMb * n / cp;
    std::printf("copy of a %.0f MB tree: file manager %.0f MB/s, cp -r %.0f MB/s (target: at least half)\n", kTreeMb,
                kTreeMb * n / fm, kTreeMb * n / cp);
  }
  fs::remove_all(g_top);
}

}  // namespace

BENCHMARK(BM_FileCopy)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
