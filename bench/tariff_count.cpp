// Word count and cost of telegrams, and loading the tariff codes file and
// the country and index file, on the demo centre's tariff data.
//
// Figures (benchmark counters):
//   telegrams_per_s  count_tlg and cost_tlg of a telegram in a line's
//                    buffer area: one of 5,000 characters, and 10,000 of a
//                    typical length (about 160 characters, 25 words, one
//                    in ten international).
//   load_ms          count_st and proc1_st_cod of the demo files.
//   load_100x_ms     the same for a set 100 times larger: the country file
//                    with 100 times the indexes; the tariff codes file at
//                    the largest its format takes (15 groups, 254 marks,
//                    about 18 times the demo file).
//
// Run: build/release/bench/bench_tariff_count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_tariffs.h"
#include "platform/cp866.h"

namespace {

TariffBench g;
double g_long_per_s = 0, g_typical_per_s = 0, g_load_ms = 0, g_load_100x_ms = 0;

// The largest tariff codes file the format takes: 15 groups, 254 marks
// (the demo marks first, the rest plain fee marks).
std::string large_codes(const std::string& demo) {
  std::string u = cp866::to_utf8(demo), out;
  std::vector<std::string> rows;
  size_t at = 0;
  while (at < u.size()) {
    size_t e = u.find("\r\n", at);
    std::string l = u.substr(at, e - at);
    at = e + 2;
    if (!l.empty() && l[0] != ';') rows.push_back(l);
  }
  auto put = [&](const std::string& s) { out += s + "\r\n"; };
  const int demo_groups = 3, groups = 15, marks = 254;
  // Two-letter codes of the added groups and their marks: ГА, ГБ, ...
  const std::vector<std::string> second = {"А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "К", "Л", "М"};
  auto code = [&](int g) { return "Г" + second[size_t(g - demo_groups)]; };
  put("15");
  for (int g = 0; g < groups; ++g)
    put(g < demo_groups ? rows[size_t(1 + g)] : code(g) + " ГРУППА" + std::to_string(g) + " 05");
  size_t r = 1 + demo_groups;
  const int demo_marks = std::stoi(rows[r++]);
  put(std::to_string(marks));
  for (int m = 0; m < marks; ++m) {
    if (m < demo_marks) {
      put(rows[r++]);
      for (int g = 0; g < demo_groups; ++g) put(rows[r++]);
    } else if (m < demo_marks + groups - demo_groups) {
      put(std::to_string(m) + " 1 0 1 0 0 " + code(m - demo_marks + demo_groups) + " ## - П ГРУППА 0");
    } else {
      put(std::to_string(m) + " 1 1 1 0 1 ## ## - П СБОР&" + std::to_string(m) + " 0");
    }
    if (m >= demo_marks)
      for (int g = 0; g < demo_groups; ++g) put("100 120 110");
    for (int g = demo_groups; g < groups; ++g) put("300 360 330");
  }
  auto sections = [&](int n) {
    for (int k = 0; k < n; ++k) {
      for (int g = 0; g < demo_groups; ++g) put(rows[r++]);
      for (int g = demo_groups; g < groups; ++g) put(rows[r - 1]);
    }
  };
  sections(3);  // fees, telephone fee, VAT
  for (int k = 0; k < 8; ++k) put(rows[r++]);  // international count, zones, receipt fee
  sections(2);  // letter minimum, sales tax
  return cp866::from_utf8(out);
}

std::string large_countries(const std::string& demo) {
  std::string u = cp866::to_utf8(demo);
  size_t hash = u.find("\r\n#\r\n");
  std::string head = u.substr(0, u.find("100 01"));
  std::string idx;
  for (int k = 0; k < 900; ++k) {
    char s[64];
    std::snprintf(s, sizeof s, "%03d %02d ГОРОД %d\r\n", k + 100 > 999 ? k : k + 100, k % 5 + 1, k);
    idx += s;
  }
  return cp866::from_utf8(head + idx + u.substr(hash + 2));
}

void setup() {
  g.start("zuv_bench_tariff", [] {
    g.put("CODES100.CFG", large_codes(g.demo("CODES.CFG")));
    g.put("COUNT100.CFG", large_countries(g.demo("COUNTRY.CFG")));
  });
}

// A text of about n characters: words of 3 to 11 letters, a city with its
// office number first.
std::string text_of(int n, int seed) {
  std::string s = cp866::from_utf8("МОСКВА-117 ");
  const std::string letters = cp866::from_utf8("АБВГДЕЖЗИКЛМНОПРСТУФХЦЧШЩЫЭЮЯ");
  unsigned x = unsigned(seed) * 2654435761u + 1;
  while (int(s.size()) < n) {
    x = x * 1103515245u + 12345u;
    int len = 3 + int(x >> 16) % 9;
    for (int k = 0; k < len; ++k) s += letters[(x >> (k % 16)) % letters.size()];
    s += (x >> 8) % 7 == 0 ? "=" : " ";
  }
  return s;
}

void put_text(const std::string& s) {
  buf_kyw(0, 0, 0);
  for (char c : s) buf_write(0, 0, uint8_t(c));
}

int64_t price(const std::string& s, bool international) {
  t_tarif trf{};
  mark_set(trf.mas_cod, NUM_SR);
  if (international) mark_set(trf.mas_cod, NUM_PM), mark_set(trf.mas_cod, NUM_ME);
  trf.text = 0;
  trf.dl_text = int16_t(s.size());
  count_tlg(&trf, 0);
  cost_tlg(&trf, 0);
  return lwGetFullCost(&trf);
}

void BM_LongTelegram(benchmark::State& state) {
  setup();
  const std::string s = text_of(5000, 1);
  put_text(s);
  int64_t sum = 0, n = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    sum += price(s, false);
    ++n;
  }
  double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  benchmark::DoNotOptimize(sum);
  g_long_per_s = n / sec;
  state.counters["telegrams_per_s"] = g_long_per_s;
}
BENCHMARK(BM_LongTelegram)->Unit(benchmark::kMicrosecond);

void BM_TypicalTelegrams(benchmark::State& state) {
  setup();
  std::vector<std::string> texts;
  for (int k = 0; k < 100; ++k) texts.push_back(text_of(140 + k % 40, k));
  int64_t sum = 0, n = 0;
  double sec = 0;
  for (auto _ : state) {
    // Each text once in the buffer, as typed, then counted and priced 100
    // times (one in ten as an international telegram).
    for (const std::string& s : texts) {
      state.PauseTiming();
      put_text(s);
      state.ResumeTiming();
      auto t0 = std::chrono::steady_clock::now();
      for (int k = 0; k < 100; ++k, ++n) sum += price(s, k % 10 == 0);
      sec += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
  }
  benchmark::DoNotOptimize(sum);
  g_typical_per_s = double(n) / sec;
  state.counters["telegrams_per_s"] = g_typical_per_s;
}
BENCHMARK(BM_TypicalTelegrams)->Unit(benchmark::kMillisecond);

double load(const char* codes, const char* countries) {
  std::snprintf(g.cd, sizeof g.cd, "%s", codes);
  std::snprintf(g.country, sizeof g.country, "%s", countries);
  auto t0 = std::chrono::steady_clock::now();
  count_st();
  proc1_st_cod();
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  // Each load's tables stay in the pool (a few kilobytes a load): releasing
  // the whole pool here would free the file layer's registry with them.
  return ms;
}

void BM_Load(benchmark::State& state) {
  setup();
  double total = 0, total100 = 0;
  int runs = 0;
  for (auto _ : state) {
    total += load("C:\\CODES.CFG", "C:\\COUNTRY.CFG");
    total100 += load("C:\\CODES100.CFG", "C:\\COUNT100.CFG");
    ++runs;
  }
  g_load_ms = total / runs;
  g_load_100x_ms = total100 / runs;
  state.counters["load_ms"] = g_load_ms;
  state.counters["load_100x_ms"] = g_load_100x_ms;
  load("C:\\CODES.CFG", "C:\\COUNTRY.CFG");
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("5,000-character telegram: %.0f telegrams_per_s\n", g_long_per_s);
  std::printf("typical telegrams (10,000 a round): %.0f telegrams_per_s\n", g_typical_per_s);
  std::printf("load_ms %.2f, load_100x_ms %.2f\n", g_load_ms, g_load_100x_ms);
  if (!g.dir.empty()) std::filesystem::remove_all(g.dir);
  return 0;
}
