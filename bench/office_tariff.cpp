// Tariffing of office telegrams on the demo centre's tariff data: the
// tariff part checked against header, rules and line (check_tarif_cod_ODP),
// then the words counted and the cost figured (tarif_opODP), for telegrams
// of the demo's size as an office hands them in (header, tariff part, an
// address and a text of about 120 characters, the end signal) lying in the
// line's receive area.
//
// Figures (benchmark counters):
//   priced_per_s  telegrams checked and priced a second, over rounds of
//                 10,000 (100 texts, each priced 100 times; the tariff
//                 parts empty, ordinary, urgent, with a payer and with a
//                 notice in turn; half the lines count the words
//                 themselves, half take the office's written count).
//
// Run: build/release/bench/bench_office_tariff.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_tariffs.h"
#include "office/odp.h"
#include "office/odptarif.h"
#include "platform/cp866.h"

namespace {

TariffBench g;
STB_ROUTE g_route{};
double g_priced_per_s = 0;

void setup() {
  if (!g.start("zuv_bench_odptarif")) return;
  DESLN& d = g.lines[0];
  d.type_line = tln_ODP;
  d.ndr = 11;
  d.snp = &g_route;
  d.t_higher = d.t_rocket = d.t_cript = d.t_inter = d.t_schem = 1;
  d.sign_list = 1;
  ACT_PROC.line = 0;
}

struct Tlg {
  std::string bytes;  // as received into area 1
  int off, dl;        // the tariff part
  int16_t prt, ctg;
};

// An office telegram of the demo's size: header, tariff part, the office's
// count line, an address and about 120 characters of text.
Tlg office_telegram(int k) {
  static const char* const parts[] = {"", "ХЗ", "СР", "СР БЖ", "УВ"};
  const char* part = parts[k % 5];
  const bool urgent = part[0] && std::string(part).rfind("СР", 0) == 0;
  std::string head = cp866::from_utf8(std::string("ЗЦЗЦ ") + (k % 900 < 100 ? "0" : "") + std::to_string(k % 900 + 1) +
                                      (urgent ? " С 100101\r\n" : " П 100101\r\n"));
  Tlg t;
  t.off = int(head.size());
  const std::string p = cp866::from_utf8(part);
  t.dl = int(p.size());
  std::string body = cp866::from_utf8("\r\nМОСКВА 5 17 27 1200\r\nМОСКВА УЛ ТВЕРСКАЯ 7 КВ 12 ИВАНОВУ=");
  const std::string letters = cp866::from_utf8("АБВГДЕЖЗИКЛМНОПРСТУФХЦЧШЩЫЭЮЯ");
  unsigned x = unsigned(k) * 2654435761u + 1;
  const size_t to = body.size() + 110 + size_t(k % 20);
  while (body.size() < to) {
    x = x * 1103515245u + 12345u;
    const int len = 3 + int(x >> 16) % 9;
    for (int j = 0; j < len; ++j) body += letters[(x >> (j % 16)) % letters.size()];
    body += ' ';
  }
  body += cp866::from_utf8("\r\nНННН  ");
  t.bytes = head + p + "=" + body;
  t.prt = urgent ? 2 : 3;
  t.ctg = 4;
  return t;
}

void BM_OfficeTelegrams(benchmark::State& state) {
  setup();
  std::vector<Tlg> tlgs;
  for (int k = 0; k < 100; ++k) tlgs.push_back(office_telegram(k));
  int64_t sum = 0, n = 0;
  double sec = 0;
  t_getop op{};
  for (auto _ : state) {
    for (size_t i = 0; i < tlgs.size(); ++i) {
      const Tlg& t = tlgs[i];
      state.PauseTiming();
      buf_kyw(0, 1, 0);
      for (char c : t.bytes) buf_write(0, 1, uint8_t(c));
      g.lines[0].sign_edit = uint8_t(i % 2);
      state.ResumeTiming();
      auto t0 = std::chrono::steady_clock::now();
      for (int k = 0; k < 100; ++k, ++n) {
        op.prt = t.prt, op.ctg = t.ctg, op.nsx = -1, op.yw = FALSE;
        if (check_tarif_cod_ODP(&op, t.off, t.dl) != 0) std::abort();
        tarif_opODP(&op, 1);
        sum += lwGetFullCost(&op.trf);
      }
      sec += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
  }
  benchmark::DoNotOptimize(sum);
  g_priced_per_s = double(n) / sec;
  state.counters["priced_per_s"] = g_priced_per_s;
}
BENCHMARK(BM_OfficeTelegrams)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("office telegrams (10,000 a round): %.0f priced_per_s\n", g_priced_per_s);
  if (!g.dir.empty()) std::filesystem::remove_all(g.dir);
  return 0;
}
