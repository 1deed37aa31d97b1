// Editing stored telegrams for output: 10,000 texts of 200 to 5,000
// characters (words of 2 to 11 letters, lines of up to 120 characters,
// empty lines, the address and signature lines ended by "=", an end
// signal) are counted and edited for the teleprinter as an operator line
// prepares them (size_edit_comm on the loaded copy, then edit_comm).
//
// Counter: edited_per_s, texts edited per second (target: at least 20,000).
//
// Run: build/release/bench/bench_edit_output.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "store/passport.h"
#include "telegram/edit.h"

namespace {

constexpr int TEXTS = 10000;

std::vector<std::string> texts() {
  std::mt19937 rnd(25);
  const std::string letters = cp866::from_utf8("АБВГДЕЖЗИКЛМНОПРСТУФХЦШЩЫЭЮЯ");
  std::vector<std::string> v;
  v.reserve(TEXTS);
  for (int k = 0; k < TEXTS; ++k) {
    const size_t want = 200 + rnd() % 4801;
    std::string t = cp866::from_utf8("(200 200300/01 0017 0959 21.12)\r\n\nМОСКВА ИВАНОВУ=\r\n");
    size_t line = 0;
    while (t.size() + 20 < want) {
      const int n = 2 + int(rnd() % 10);
      for (int c = 0; c < n; ++c) t += letters[rnd() % letters.size()];
      line += size_t(n) + 1;
      if (line > 60 + rnd() % 60) {
        t += rnd() % 8 ? "\r\n" : "\r\n\r\n";
        line = 0;
      } else {
        t += ' ';
      }
    }
    t += cp866::from_utf8("=\r\nПЕТРОВ\r\nНННН  ");
    v.push_back(std::move(t));
  }
  return v;
}

void BM_EditOutput(benchmark::State& state) {
  const std::vector<std::string> all = texts();
  size_t bytes = 0;
  for (const std::string& t : all) bytes += t.size();
  double per_s = 0;
  size_t out_bytes = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    out_bytes = 0;
    for (const std::string& t : all) {
      std::string loaded = t;  // the store's loaded copy, which the count rewrites
      t_pascom p{};
      p.size = uint16_t(loaded.size());
      const int room = size_edit_comm(loaded.data()) + int(p.size) + size_serv_mark(&p) + 26;
      std::string out;
      out_bytes += size_t(edit_comm(out, loaded.c_str(), &p, room));
      benchmark::DoNotOptimize(out.data());
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    per_s = TEXTS / s;
  }
  state.counters["edited_per_s"] = per_s;
  std::printf("\n%d texts, %zu bytes in, %zu bytes out: %.0f edited a second (target >= 20,000)\n", TEXTS, bytes,
              out_bytes, per_s);
}

}  // namespace

BENCHMARK(BM_EditOutput)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
