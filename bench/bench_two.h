// What the benchmarks of two whole centres (bench/two_centres.cpp: over 64
// trunks, over the LAN link, over two trunks) share: the sink body that takes each
// telegram the store gives it and writes when it left and how long it took
// (the milliseconds after "ВРЕМЯ " in its text), the CPU time of a centre's
// process, the store made large enough for a run, and the counters of what
// left the centres in the measured window; and the run itself: both
// centres laid out by a maker script, started on the fast clock from one
// origin, measured once both have written ready.txt and a warm-up passed.
#pragma once

#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
#include "store/store.h"
#include "super/start.h"
#include "support/centre.h"
#include "support/ports.h"
#include "tables/desln.h"

namespace bench_two {

inline int g_route = 0;    // the other centre's route
inline std::string g_out;  // the centre's directory for the bodies' files

inline void wait_second() {
  timer_start_n(P_LINE, 1);
  for (;;) {
    get_rs_p();
    if (ACT_PROC.sourc == EV_TIMER) return;
  }
}

inline void wait_event_or_second() {
  timer_start_n(P_LINE, 1);
  for (;;) {
    get_rs_p();
    if (ACT_PROC.sourc == EV_TIMER || (ACT_PROC.sourc == EV_LINE && ACT_PROC.s == 204)) return;
  }
}

// Hands a telegram for the other centre's index 101 to the store, as
// received on the running line.
inline void hand_in(const std::string& t) {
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

// Takes every telegram given to its line; writes when it left and how long
// it took into left.txt of the centre's directory.
inline void sink() {
  proc_wait_start_zuv();
  set_state_line(P_LINE, S_PB, nullptr, FALSE);
  FILE* out = std::fopen((g_out + "/left.txt").c_str(), "a");
  const std::string mark = cp866::from_utf8("ВРЕМЯ ");
  for (;;) {
    t_pascom* c = c_give();
    if (!c) {
      wait_event_or_second();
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

// The CPU seconds a process has used.
inline double cpu_s(int pid) {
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

// A store large enough for the run in the centre's parameter file: nothing
// here is archived.
inline void enlarge_store(const std::string& dir) {
  std::ifstream pin(dir + "/PARAM.CFG", std::ios::binary);
  std::string par((std::istreambuf_iterator<char>(pin)), {});
  const size_t cap = par.find("001000");
  if (cap != std::string::npos) par.replace(cap, 6, "009000");
  std::ofstream(dir + "/PARAM.CFG", std::ios::binary) << par;
}

// The counters of the window [m0, m1) of the centres' clock: what left both
// centres per second and its latency percentiles (prefixed), each centre's
// CPU share.
inline void count(benchmark::State& state, const std::string& run, const std::string& prefix, uint64_t m0,
                  uint64_t m1, const double c0[2], const double c1[2]) {
  std::vector<double> lat;
  for (const char* c : {"/100", "/200"}) {
    std::ifstream in(run + c + "/left.txt");
    for (unsigned long long at, ms; in >> at >> ms;)
      if (at >= m0 && at < m1) lat.push_back(double(ms));
  }
  std::sort(lat.begin(), lat.end());
  const double span_s = double(m1 - m0) / 1000.0;
  state.counters[prefix + "delivered_per_s"] = double(lat.size()) / span_s;
  state.counters[prefix + "latency_p50_ms"] = lat.empty() ? -1 : lat[lat.size() / 2];
  state.counters[prefix + "latency_p99_ms"] = lat.empty() ? -1 : lat[std::min(lat.size() - 1, lat.size() * 99 / 100)];
  state.counters["cpu_pct_a"] = (c1[0] - c0[0]) / span_s * 100;
  state.counters["cpu_pct_b"] = (c1[1] - c0[1]) / span_s * 100;
}

// One run of two centres.
struct Two {
  std::string maker;              // script under scripts/: DIR BASE_A BASE_B [extra]
  std::string extra;              // its arguments after the two bases
  int span = 48;                  // far-end ports of each centre
  int rate = 10, offered = 2, seconds = 120, warmup_s = 60;  // of the centres' clock
  std::vector<std::string> args;  // the centres' command line
  bool lan = false;               // started on the LAN: the question for a reserve is answered
  test_body (*body_for)(int) = nullptr;
  std::string prefix;             // of the delivery and latency counters
  const char* not_ready = "the link did not come up";
};

inline void measure(benchmark::State& state, const Two& t) {
  namespace fs = std::filesystem;
  for (auto _ : state) {
    char tmpl[] = "/tmp/zuv-bench-two-XXXXXX";
    if (!mkdtemp(tmpl)) {
      state.SkipWithError("no directory");
      return;
    }
    const std::string run = tmpl;
    const int base = zuvtest::free_tcp_ports(2 * t.span);
    const std::string make = std::string(ZUV_SOURCE_DIR) + "/scripts/" + t.maker + " " + run + " " +
                             std::to_string(base) + " " + std::to_string(base + t.span) + " " + t.extra;
    if (std::system(make.c_str()) != 0) {
      state.SkipWithError("the maker failed");
      return;
    }
    const int64_t origin = int64_t(time(nullptr));
    zuvtest::CentreOptions o[2];
    zuvtest::CentreRun r[2];
    for (int i = 0; i < 2; ++i) {
      const std::string dir = run + (i == 0 ? "/100" : "/200");
      enlarge_store(dir);
      o[i].dir = dir;
      o[i].timeout_s = 30;
      o[i].args = t.args;
      if (t.lan)
        o[i].later = {{[] { return zuvtest::screen_text().find("Ждем старта Резерва") != std::string::npos; },
                       {zuvtest::ch('n')}}};
      o[i].env = {{"ZUV_DRIVES_D", ZUV_SOURCE_DIR "/data"},
                  {"ZUV_EMULATOR_FAR", "raw"},
                  {"ZUV_BENCH_OFFERED", std::to_string(t.offered)}};
      zuvtest::on_fast_clock(o[i], t.rate, origin);
      const int route = i == 0 ? 200 : 100;
      test_body (*body_for)(int) = t.body_for;
      o[i].in_centre = [dir, route, body_for] {
        g_out = dir;
        g_route = route;
        BODY_FOR_LINE = body_for;
      };
    }
    plat::use_fast_clock(t.rate, origin);  // the parent reads the centres' time too
    r[1] = zuvtest::start_centre(o[1]);
    r[0] = zuvtest::start_centre(o[0]);
    const bool ready = zuvtest::wait_for(
        [&] { return fs::exists(run + "/100/ready.txt") && fs::exists(run + "/200/ready.txt"); }, 120, 20);
    if (ready) {
      // A warm-up: the first telegrams reach the other side, the queues settle.
      std::this_thread::sleep_for(std::chrono::milliseconds(t.warmup_s * 1000 / t.rate));
      const uint64_t m0 = plat::mono_ms();
      const double c0[2] = {cpu_s(r[0].pid), cpu_s(r[1].pid)};
      std::this_thread::sleep_for(std::chrono::milliseconds(t.seconds * 1000 / t.rate));
      const uint64_t m1 = plat::mono_ms();
      const double c1[2] = {cpu_s(r[0].pid), cpu_s(r[1].pid)};
      count(state, run, t.prefix, m0, m1, c0, c1);
      state.counters["offered_per_s"] = 2.0 * t.offered;
    }
    plat::use_real_clock();
    for (int i = 0; i < 2; ++i) zuvtest::end_centre(r[i], o[i], SIGTERM);
    if (!ready) {
      state.SkipWithError(t.not_ready);
      return;
    }
    fs::remove_all(run);
  }
}

}  // namespace bench_two
