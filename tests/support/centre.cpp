// The centre runner (see centre.h): fork, lay out, run zuv_main, collect.
#include "support/centre.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "kernel/kernel.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/keyboard.h"
#include "platform/pump.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "run/run.h"
#include "super/start.h"

namespace fs = std::filesystem;

namespace zuvtest {

// Runs the program under test with scripted input, either in a forked child or in the test's own
// process. Both ways lay out the directory, enter it, set the environment and queue the first
// keys, then call zuv_main with a Watch hooked to the pump's tick, which types later keys and
// raises the stop signal. A forked child hands its results over as files in the run's top
// directory, which end_centre reads once the child is reaped; the in-process run reads them
// straight from memory.
Key ch(char c) { return Key{0, uint8_t(c), 0}; }
Key ch(const char* utf8_char) {
  // Only the first byte of the converted text is used, so a longer string types just its first
  // character and an empty one gives code 0.
  std::string b = cp866::from_utf8(utf8_char);
  return Key{0, b.empty() ? uint8_t(0) : uint8_t(b[0]), 0};
}
Key enter() { return Key{28, 13, 0}; }
Key esc() { return Key{1, 27, 0}; }
// Function keys carry their number in the scan code with code 0: F1 is 59 and F10 is 68. The Ctrl
// row follows the same pattern from 94 to 103, the Alt row from 104 to 113.
Key fkey(int n) { return Key{uint8_t(58 + n), 0, 0}; }
Key ctrl_f(int n, bool shift) { return Key{uint8_t(93 + n), 0, uint8_t(4 | (shift ? 2 : 0))}; }
void inject_exit() {
  for (const Key& k : {ctrl_f(10), ch('Y')}) plat::key_inject(k.scan, k.code, k.shift);
}
Key alt_f(int n, bool shift) { return Key{uint8_t(103 + n), 0, uint8_t(8 | (shift ? 2 : 0))}; }

namespace {

std::string slurp(const fs::path& p) {
  // A file that is missing gives an empty string, which is how a killed child's unwritten results
  // read.
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The environment and keys of a run; returns what the environment held
// before, to put back.
Environment prepare(const CentreOptions& o) {
  std::vector<std::pair<std::string, std::string>> env = {
      {"ZUV_SCREEN_MODE", "headless"}, {"ZUV_CLOCK_MODE", "sim"}, {"ZUV_CLOCK_START", o.start}};
  // Appended after the defaults, so when a name occurs twice the caller's value is the one set
  // last and wins.
  env.insert(env.end(), o.env.begin(), o.env.end());
  Environment old;
  for (auto& [k, v] : env) {
    const char* was = std::getenv(k.c_str());
    old.emplace_back(k, was ? std::optional<std::string>(was) : std::nullopt);
    setenv(k.c_str(), v.c_str(), 1);
  }
  plat::settings_clear();
  plat::key_reset();
  // A centre without today's statistics file asks at start-up whether a
  // day passed since it stopped: the answer no (any key but Y) comes first.
  if (o.start.size() >= 10 && !o.config_dir.empty()) {
    // Turns the date round to name the file: "2026-12-21 10:00:00" gives 21122026.STS. The path is
    // relative, so the caller must already have entered the centre's directory.
    const std::string day = o.start.substr(8, 2) + o.start.substr(5, 2) + o.start.substr(0, 4);
    if (!fs::exists("STAT/" + day + ".STS")) plat::key_inject(49, 'n');
  }
  for (const Key& k : o.keys) plat::key_inject(k.scan, k.code, k.shift);
  return old;
}

int run_main(const CentreOptions& o) {
  std::vector<std::string> args = {"zuv"};
  args.insert(args.end(), o.args.begin(), o.args.end());
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change from here on; the closing null
  // is not counted in argc.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return zuv_main(int(args.size()), argv.data());
}

// The stages of `later` and the program's clock, watched on every tick of
// the pump while the program runs.
struct Watch {
  // The tick callback holds this, so a Watch must stay where it was built; the destructor cancels
  // the tick before the members go.
  Watch(const CentreOptions& o, std::function<void()> stop) : later(o.later), stop_when(o.stop_when) {
    tick = plat::on_tick([this, stop = std::move(stop)] {
      if (!first_ms) first_ms = plat::mono_ms();
      // At most one stage is taken per tick, and the screen is saved before its keys are queued. A
      // stage with an empty condition never passes, which also holds back the later stages and
      // stop_when.
      if (next < later.size() && later[next].when && later[next].when()) {
        screens.push_back(screen_text());
        for (const Key& k : later[next].keys) plat::key_inject(k.scan, k.code, k.shift);
        ++next;
      } else if (next == later.size() && stop_when && !stopped && stop_when()) {
        // Set before stop(), because the signal raised there may end the program; it also keeps
        // the signal from being raised twice.
        stopped = true;
        stop();
      }
    });
  }
  ~Watch() { plat::cancel_tick(tick); }
  uint64_t ran_ms() const { return first_ms ? plat::mono_ms() - first_ms : 0; }

  std::vector<Later> later;
  std::function<bool()> stop_when;
  bool stopped = false;
  size_t next = 0;
  std::vector<std::string> screens;
  uint64_t first_ms = 0;
  int tick = 0;
};

[[noreturn]] void child(const CentreOptions& o, const fs::path& centre, const fs::path& top) {
  FILE* out = std::fopen((top / "output.txt").c_str(), "w");
  if (out) {
    // Both streams share one open file, and so one write position, so neither overwrites the
    // other's text.
    dup2(fileno(out), 1);
    dup2(fileno(out), 2);
  }
  if (chdir(centre.c_str()) != 0) std::_Exit(120);
  prepare(o);
  if (o.in_centre) o.in_centre();
  Watch watch(o, [&] {
    // Written before the signal, so that the parent can tell a stop by condition even if the
    // signal ends the process at once.
    std::ofstream(top / "stopped.txt") << o.stop_signal;
    raise(o.stop_signal);
  });
  int status = run_main(o);
  std::ofstream(top / "screen.txt", std::ios::binary) << screen_text();
  for (size_t i = 0; i < watch.screens.size(); ++i)
    std::ofstream(top / ("then" + std::to_string(i) + ".txt"), std::ios::binary) << watch.screens[i];
  std::ofstream(top / "ran.txt") << watch.ran_ms();
  // _Exit flushes no stdio buffers, so this must come first. _Exit itself keeps the child from
  // running the exit handlers and destructors it inherited from the test program.
  std::fflush(nullptr);
  std::_Exit(status);
}

// Lays out the centre's directory under a fresh temporary directory (or
// takes the one the options name, the run's own files beside it).
bool lay_out(const CentreOptions& o, fs::path& top, fs::path& centre) {
  char tmpl[] = "/tmp/zuv-centre-XXXXXX";
  if (!mkdtemp(tmpl)) return false;
  top = tmpl;
  if (!o.dir.empty()) {
    centre = o.dir;
    return true;
  }
  centre = top / "centre";
  fs::create_directories(centre);
  std::error_code ec;
  // The order decides who wins: the copied configuration first, the shipped files only where it
  // has none, and the caller's single files last, over both.
  if (!o.config_dir.empty())
    fs::copy(o.config_dir, centre, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  for (const char* f : {"ZUV_MSG", "ZUV_FRM"})
    if (!fs::exists(centre / f)) fs::copy_file(fs::path(ZUV_SOURCE_DIR) / "data" / f, centre / f, ec);
  for (auto& d : o.dirs) fs::create_directories(centre / d, ec);
  for (auto& [name, text] : o.files) {
    fs::create_directories((centre / name).parent_path(), ec);
    std::ofstream(centre / name, std::ios::binary) << text;
  }
  return true;
}

}  // namespace

std::string screen_text() {
  std::string t;
  for (int r = 0; r < plat::kScreenRows; ++r) t += plat::screen_row_utf8(r) + '\n';
  return t;
}

CentreRun start_centre(const CentreOptions& o) {
  CentreRun run;
  fs::path top, centre;
  if (!lay_out(o, top, centre)) return run;
  run.top = top.string();
  run.centre = centre.string();
  // Text still buffered at the fork would exist in both processes and be printed twice.
  std::fflush(nullptr);
  run.pid = fork();
  if (run.pid == 0) child(o, centre, top);
  return run;
}

CentreResult end_centre(CentreRun& run, const CentreOptions& o, int sig) {
  CentreResult res;
  // Covers a failed layout, a failed fork and a run already collected, since pid is set to -1 once
  // the child is reaped.
  if (run.pid <= 0) return res;
  const fs::path top = run.top;
  res.dir = run.centre;
  if (sig) kill(run.pid, sig);
  int st = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(o.timeout_s);
  bool termed = false;
  for (;;) {
    pid_t r = waitpid(run.pid, &st, WNOHANG);
    if (r == run.pid || r < 0) break;
    auto now = std::chrono::steady_clock::now();
    if (!termed && now > deadline) {
      // First the stop signal, then five more seconds for an orderly end; after that SIGKILL goes
      // out on each round until the child is reaped.
      kill(run.pid, o.stop_signal);
      termed = true;
      res.timed_out = true;
      deadline = now + std::chrono::seconds(5);
    } else if (termed && now > deadline) {
      kill(run.pid, SIGKILL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  run.pid = -1;
  res.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  res.stopped = termed || fs::exists(top / "stopped.txt");
  res.screen = slurp(top / "screen.txt");
  res.output = slurp(top / "output.txt");
  for (size_t i = 0; fs::exists(top / ("then" + std::to_string(i) + ".txt")); ++i)
    res.screens_then.push_back(slurp(top / ("then" + std::to_string(i) + ".txt")));
  res.ran_ms = std::strtoull(slurp(top / "ran.txt").c_str(), nullptr, 10);
  std::error_code ec;
  // A centre named by the options' dir is not created under top, so this removes only the run's
  // own files beside it.
  if (!o.keep_dir) fs::remove_all(top, ec);
  return res;
}

CentreResult run_centre(const CentreOptions& o) {
  CentreRun run = start_centre(o);
  return end_centre(run, o);
}

CentreResult run_centre_here(const CentreOptions& o) {
  CentreResult res;
  fs::path top, centre;
  if (!lay_out(o, top, centre)) return res;
  res.dir = centre.string();
  fs::path here = fs::current_path();
  fs::current_path(centre);
  Environment old = prepare(o);
  if (o.in_centre) o.in_centre();
  testing::internal::CaptureStderr();
  {
    Watch watch(o, [&] { raise(o.stop_signal); });
    res.status = run_main(o);
    // Copied out inside the block, as watch and its tick end with it.
    res.stopped = watch.stopped;
    res.screens_then = watch.screens;
    res.ran_ms = watch.ran_ms();
  }
  res.output = testing::internal::GetCapturedStderr();
  res.screen = screen_text();
  for (auto& [k, v] : old) {
    if (v) setenv(k.c_str(), v->c_str(), 1);
    else unsetenv(k.c_str());
  }
  plat::settings_clear();
  // Leaves the centre before it is removed, so the test process does not stand in a deleted
  // directory.
  fs::current_path(here);
  std::error_code ec;
  if (!o.keep_dir) fs::remove_all(top, ec);
  return res;
}

std::function<bool()> settled(uint32_t ms) {
  // Shared, because copies of a std::function must go on using the same start time. Zero means not
  // quiet yet: with ms 2000, a quiet spell first seen at 5000 holds from 7000, and a waiting key
  // starts it over.
  auto since = std::make_shared<uint64_t>(0);
  return [since, ms] {
    if (START_ZUV || plat::key_waiting()) {
      *since = 0;
      return false;
    }
    const uint64_t now = plat::mono_ms();
    if (!*since) *since = now;
    return now - *since >= ms;
  };
}

void on_fast_clock(CentreOptions& o, int rate, int64_t origin) {
  // The fast clock's wall time now (platform/clock.h), the test's own clock
  // left alone.
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  // timegm takes the local fields as they stand, giving wall time in seconds. The fast clock is
  // ahead by rate - 1 seconds for each second since origin: at rate 60, ten seconds after origin,
  // by 590.
  const plat::WallTime w = plat::secs_to_wall(int64_t(timegm(&local)) + int64_t(rate - 1) * (int64_t(now) - origin));
  char start[32];
  std::snprintf(start, sizeof start, "%04d-%02d-%02d %02d:%02d:%02d", w.year, w.month, w.day, w.hour, w.minute,
                w.second);
  o.start = start;
  o.env.push_back({"ZUV_CLOCK_MODE", "fast"});
  o.env.push_back({"ZUV_CLOCK_RATE", std::to_string(rate)});
  o.env.push_back({"ZUV_CLOCK_ORIGIN", std::to_string(origin)});
}

bool wait_for(const std::function<bool()>& ok, double seconds, int step_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The condition is asked before the time is checked, so it is tried at least once even with
  // seconds 0.
  while (!ok()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(step_ms));
  }
  return true;
}

// The configuration is copied for each run, but drive D names the source tree's own data
// directory, which parallel runs share.
CentreOptions demo_centre() {
  CentreOptions o;
  o.config_dir = ZUV_SOURCE_DIR "/data/demo";
  // The demo's far ends stay off: parallel tests would fight over its ports.
  o.env = {{"ZUV_DRIVES_D", ZUV_SOURCE_DIR "/data"}, {"ZUV_EMULATOR_PORT_BASE", "0"}};
  return o;
}

}  // namespace zuvtest
