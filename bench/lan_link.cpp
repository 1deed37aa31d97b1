// Two whole centres exchanging telegrams of 1,000 characters both ways,
// joined either by the LAN link (scripts/lay-out-two-centres-lan.sh: one
// sending and one receiving LAN line each, the network drivers on loopback
// UDP) or by their two trunks at 50 baud (scripts/lay-out-two-centres.sh),
// both centres on the fast clock from one origin (tests/support/centre.h).
// In each centre a test body on line 3 hands `--offered` telegrams a second
// for the other centre to its store, each carrying the clock's milliseconds
// of the moment it entered; a test body on line 2 (office 1, where the
// other centre's telegrams are routed) takes each one the store gives it,
// and the moment it leaves, less the one written in it, is its latency.
// Counted over the measured window, after the link works and a warm-up:
//   lan_delivered_per_s (trunk_delivered_per_s)  telegrams that left the
//                     second centre, both ways, per second of the clock;
//   lan_latency_p50_ms, lan_latency_p99_ms (trunk_...)  from entering the
//                     first centre to leaving the second, ms of the clock;
//   cpu_pct_a, cpu_pct_b  each centre's CPU time per second of its clock.
//
// Run: build/release/bench/bench_lan_link [--rate=N] [--offered=N] [--seconds=N]
//   rate: how many times faster than the host the clock runs (10); offered:
//   telegrams a second each centre hands in (2); seconds: the measured
//   window on the centres' clock (120). Both links are measured in turn.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "config/linestate.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "run/run.h"
#include "store/store.h"
#include "super/start.h"
#include "support/centre.h"
#include "support/ports.h"
#include "tables/desln.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLinkLines[2] = {4, 5}, kSink = 2, kSource = 3, kSize = 1000;
int g_rate = 10, g_offered = 2, g_seconds = 120;

int g_route = 0;    // the other centre's route
std::string g_out;  // the centre's directory for the bodies' files

void wait_second() {
  timer_start_n(P_LINE, 1);
  for (;;) {
    get_rs_p();
    if (ACT_PROC.sourc == EV_TIMER) return;
  }
}

// Line 3: once both link lines work, `offered` telegrams a second.
void source() {
  proc_wait_start_zuv();
  while (TABLIN[kLinkLines[0]].state_line != S_PB || TABLIN[kLinkLines[1]].state_line != S_PB) wait_second();
  std::ofstream(g_out + "/ready.txt") << "1";
  const int offered = std::atoi(std::getenv("ZUV_BENCH_OFFERED"));
  const std::string filler = cp866::from_utf8("ТЕКСТ ТЕЛЕГРАММЫ ДЛЯ ИЗМЕРЕНИЯ СКОРОСТИ ПО СЕТИ=\r\n");
  for (uint32_t n = 1;; ++n) {
    for (int k = 0; k < offered; ++k) {
      char head[160];
      std::snprintf(head, sizeof head, "ЗЦЗЦ 001 П %03d101\r\nМОСКВА ИВАНОВУ ВРЕМЯ %llu НОМЕР %u\r\n", g_route,
                    static_cast<unsigned long long>(plat::mono_ms()), n * 100 + unsigned(k));
      std::string t = cp866::from_utf8(head);
      const std::string end = cp866::from_utf8("НННН  ");
      while (t.size() + filler.size() + end.size() <= size_t(kSize)) t += filler;
      t.append(size_t(kSize) - end.size() - t.size(), ' ');
      t += end;
      t_pascom p{};
      p.route = uint16_t(g_route);
      p.index = 101;
      p.prt = 3;
      p.ctg = 4;
      p.size = uint16_t(t.size());
      p.type_net = net_KC;
      p.nline = -1;
      p.ln_rec = uint16_t(P_LINE);
      p.rc_time = zuv_now();
      c_creat(&p, t.c_str());
    }
    wait_second();
  }
}

// Line 2: takes every telegram given to it; writes when it left and how
// long it took.
void sink() {
  proc_wait_start_zuv();
  set_state_line(P_LINE, S_PB, nullptr, FALSE);
  FILE* out = std::fopen((g_out + "/left.txt").c_str(), "a");
  const std::string mark = cp866::from_utf8("ВРЕМЯ ");
  for (;;) {
    t_pascom* c = c_give();
    if (!c) {
      timer_start_n(P_LINE, 1);
      for (;;) {
        get_rs_p();
        if (ACT_PROC.sourc == EV_TIMER || (ACT_PROC.sourc == EV_LINE && ACT_PROC.s == 204)) break;
      }
      continue;
    }
    const char* t = c_give_t(c);
    const std::string text = t ? t : "";
    size_t at = text.find(mark);
    unsigned long long entered = 0;
    for (at = at == std::string::npos ? text.size() : at + mark.size(); at < text.size(); ++at) {
      const uint8_t ch = uint8_t(text[at]);
      if (ch >= 0xF8 && ch <= 0xFA) continue;
      if (ch < '0' || ch > '9') break;
      entered = entered * 10 + (ch - '0');
    }
    const uint64_t now = plat::mono_ms();
    c_destroy(c);
    if (out && entered) {
      std::fprintf(out, "%llu %llu\n", static_cast<unsigned long long>(now),
                   static_cast<unsigned long long>(now - entered));
      std::fflush(out);
    }
  }
}

test_body body_for(int line) { return line == kSource ? source : line == kSink ? sink : nullptr; }

double cpu_s(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(in)), {});
  const size_t close = s.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream f(s.substr(close + 2));
  std::string field;
  unsigned long long ut = 0, st = 0;
  for (int i = 3; f >> field; ++i) {
    if (i == 14) ut = std::strtoull(field.c_str(), nullptr, 10);
    if (i == 15) {
      st = std::strtoull(field.c_str(), nullptr, 10);
      break;
    }
  }
  return double(ut + st) / double(sysconf(_SC_CLK_TCK));
}

void measure(benchmark::State& state, bool lan) {
  const std::string name = lan ? "lan_" : "trunk_";
  for (auto _ : state) {
    char tmpl[] = "/tmp/zuv-bench-lan-XXXXXX";
    if (!mkdtemp(tmpl)) {
      state.SkipWithError("no directory");
      return;
    }
    const std::string run = tmpl;
    const int base = zuvtest::free_tcp_ports(96);
    const std::string make = std::string(ZUV_SOURCE_DIR) + (lan ? "/scripts/lay-out-two-centres-lan.sh " :
                             "/scripts/lay-out-two-centres.sh ") + run + " " + std::to_string(base) + " " +
                             std::to_string(base + 48);
    if (std::system(make.c_str()) != 0) {
      state.SkipWithError("the maker failed");
      return;
    }
    const int64_t origin = int64_t(time(nullptr));
    zuvtest::CentreOptions o[2];
    zuvtest::CentreRun r[2];
    for (int i = 0; i < 2; ++i) {
      const std::string dir = run + (i == 0 ? "/100" : "/200");
      // A store large enough for the run: nothing here is archived.
      std::ifstream pin(dir + "/PARAM.CFG", std::ios::binary);
      std::string par((std::istreambuf_iterator<char>(pin)), {});
      const size_t cap = par.find("001000");
      if (cap != std::string::npos) par.replace(cap, 6, "009000");
      std::ofstream(dir + "/PARAM.CFG", std::ios::binary) << par;
      o[i].dir = dir;
      o[i].timeout_s = 30;
      if (lan) {
        o[i].args = {"-ND"};
        o[i].later = {{[] { return zuvtest::screen_text().find("Ждем старта Резерва") != std::string::npos; },
                       {zuvtest::ch('n')}}};
      }
      o[i].env = {{"ZUV_DRIVES_D", ZUV_SOURCE_DIR "/data"},
                  {"ZUV_EMULATOR_FAR", "raw"},
                  {"ZUV_BENCH_OFFERED", std::to_string(g_offered)}};
      zuvtest::on_fast_clock(o[i], g_rate, origin);
      const int route = i == 0 ? 200 : 100;
      o[i].in_centre = [dir, route] {
        g_out = dir;
        g_route = route;
        BODY_FOR_LINE = body_for;
      };
    }
    plat::use_fast_clock(g_rate, origin);  // the parent reads the centres' time too
    r[1] = zuvtest::start_centre(o[1]);
    r[0] = zuvtest::start_centre(o[0]);
    const bool ready = zuvtest::wait_for(
        [&] { return fs::exists(run + "/100/ready.txt") && fs::exists(run + "/200/ready.txt"); }, 120, 20);
    if (ready) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30'000 / g_rate));
      const uint64_t m0 = plat::mono_ms();
      const double c0[2] = {cpu_s(r[0].pid), cpu_s(r[1].pid)};
      std::this_thread::sleep_for(std::chrono::milliseconds(g_seconds * 1000 / g_rate));
      const uint64_t m1 = plat::mono_ms();
      const double c1[2] = {cpu_s(r[0].pid), cpu_s(r[1].pid)};
      std::vector<double> lat;
      for (const char* c : {"/100", "/200"}) {
        std::ifstream in(run + c + "/left.txt");
        for (unsigned long long at, ms; in >> at >> ms;)
          if (at >= m0 && at < m1) lat.push_back(double(ms));
      }
      std::sort(lat.begin(), lat.end());
      const double span_s = double(m1 - m0) / 1000.0;
      state.counters[name + "delivered_per_s"] = double(lat.size()) / span_s;
      state.counters[name + "latency_p50_ms"] = lat.empty() ? -1 : lat[lat.size() / 2];
      state.counters[name + "latency_p99_ms"] =
          lat.empty() ? -1 : lat[std::min(lat.size() - 1, lat.size() * 99 / 100)];
      state.counters["cpu_pct_a"] = (c1[0] - c0[0]) / span_s * 100;
      state.counters["cpu_pct_b"] = (c1[1] - c0[1]) / span_s * 100;
      state.counters["offered_per_s"] = 2.0 * g_offered;
    }
    plat::use_real_clock();
    for (int i = 0; i < 2; ++i) zuvtest::end_centre(r[i], o[i], SIGTERM);
    if (!ready) {
      state.SkipWithError("the link did not come up");
      return;
    }
    fs::remove_all(run);
  }
}

void BM_LanLink(benchmark::State& state) { measure(state, true); }
void BM_TrunkLink(benchmark::State& state) { measure(state, false); }

BENCHMARK(BM_LanLink)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_TrunkLink)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rate=", 7) == 0) g_rate = std::max(2, std::atoi(argv[i] + 7));
    else if (std::strncmp(argv[i], "--offered=", 10) == 0) g_offered = std::max(1, std::atoi(argv[i] + 10));
    else if (std::strncmp(argv[i], "--seconds=", 10) == 0) g_seconds = std::max(10, std::atoi(argv[i] + 10));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
