// The real and the simulated clock behind platform/clock.h.
//
// Wall times are kept as "local seconds": the broken-down local time read as
// if it were UTC, so that adding the operator's offset and converting back
// never meets a daylight-saving gap. Fails nowhere: a bad [clock] start falls
// back to the host's time.
#include "platform/clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/settings.h"

namespace plat {
namespace {

bool g_sim = false;
int g_rate = 1;                 // the fast clock's rate (1: real or simulated)
int64_t g_origin_ms = 0;        // host wall ms (since 1970) of the fast clock's origin
uint64_t g_sim_mono = 0;        // simulated monotonic ms
int64_t g_sim_wall0_ms = 0;     // local ms of the simulated start
uint64_t g_sim_mono0 = 0;       // mono ms at the simulated start
int64_t g_offset = 0;           // seconds added to the host/simulated wall time
uint32_t g_epoch = 1;

constexpr uint64_t kSimMonoStart = 1'000'000'000ull;

// Host local time in local milliseconds.
int64_t host_local_ms() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  time_t t = ts.tv_sec;
  tm lt{};
  localtime_r(&t, &lt);
  return int64_t(timegm(&lt)) * 1000 + ts.tv_nsec / 1'000'000;
}

int64_t host_real_ms() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

uint64_t host_mono_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1'000'000;
}

int64_t base_local_ms() {
  if (g_sim) return g_sim_wall0_ms + int64_t(g_sim_mono - g_sim_mono0);
  if (g_rate > 1) return host_local_ms() + (g_rate - 1) * (host_real_ms() - g_origin_ms);
  return host_local_ms();
}

}  // namespace

uint64_t mono_ms() {
  if (g_sim) return g_sim_mono;
  return host_mono_ms() * uint64_t(g_rate);
}

int64_t wall_to_secs(const WallTime& w) {
  tm t{};
  t.tm_year = w.year - 1900;
  t.tm_mon = w.month - 1;
  t.tm_mday = w.day;
  t.tm_hour = w.hour;
  t.tm_min = w.minute;
  t.tm_sec = w.second;
  return int64_t(timegm(&t));
}

WallTime secs_to_wall(int64_t secs, int hundredths) {
  time_t t = time_t(secs);
  tm g{};
  gmtime_r(&t, &g);
  WallTime w;
  w.year = g.tm_year + 1900;
  w.month = g.tm_mon + 1;
  w.day = g.tm_mday;
  w.hour = g.tm_hour;
  w.minute = g.tm_min;
  w.second = g.tm_sec;
  w.hundredths = hundredths;
  return w;
}

WallTime wall_now() {
  int64_t ms = base_local_ms() + g_offset * 1000;
  int64_t s = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
  int hund = int((ms - s * 1000) / 10);
  return secs_to_wall(s, hund);
}

void wall_set(const WallTime& w) {
  g_offset = wall_to_secs(w) - base_local_ms() / 1000;
}

int64_t wall_offset() { return g_offset; }
void wall_set_offset(int64_t seconds) { g_offset = seconds; }

void use_sim_clock(const WallTime& start) {
  g_sim = true;
  g_rate = 1;
  g_sim_mono = kSimMonoStart;
  g_sim_mono0 = g_sim_mono;
  g_sim_wall0_ms = wall_to_secs(start) * 1000 + start.hundredths * 10;
  g_offset = 0;
  ++g_epoch;
}

void use_real_clock() {
  g_sim = false;
  g_rate = 1;
  g_offset = 0;
  ++g_epoch;
}

void use_fast_clock(int rate, int64_t origin) {
  g_sim = false;
  g_rate = rate;
  g_origin_ms = origin * 1000;
  g_offset = 0;
  ++g_epoch;
}

int clock_rate() { return g_rate; }

void sim_advance_ms(uint64_t n) {
  if (g_sim) g_sim_mono += n;
}

bool sim_active() { return g_sim; }
uint32_t clock_epoch() { return g_epoch; }

void clock_init() {
  if (setting_is("clock", "mode", "fast")) {
    const int rate = std::atoi(setting("clock", "rate").c_str());
    const std::string o = setting("clock", "origin");
    const int64_t origin = o.empty() ? host_real_ms() / 1000 : std::atoll(o.c_str());
    if (rate >= 2 && rate <= 1000 && origin > 0) use_fast_clock(rate, origin);
    else use_real_clock();
    return;
  }
  if (!setting_is("clock", "mode", "sim")) {
    if (g_sim || g_rate > 1) use_real_clock();
    return;
  }
  WallTime w = secs_to_wall(host_local_ms() / 1000);
  std::string s = setting("clock", "start");
  WallTime p;
  if (!s.empty() && std::sscanf(s.c_str(), "%d-%d-%d %d:%d:%d", &p.year, &p.month, &p.day,
                                &p.hour, &p.minute, &p.second) >= 3)
    w = p;
  use_sim_clock(w);
}

}  // namespace plat
