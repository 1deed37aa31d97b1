// The centre runner: lays out a centre in a temporary directory and runs the
// whole program (zuv_main) in a forked child, headless, on the simulated
// clock, typing a scripted list of keys; returns the exit status, the final
// screen as UTF-8 text and what the program printed.
//
//   zuvtest::CentreOptions o;
//   o.config_dir = ZUV_SOURCE_DIR "/data/demo";      // copied into the centre
//   o.keys = {zuvtest::ctrl_f(10), zuvtest::ch('Y')}; // exit and confirm
//   zuvtest::CentreResult r = zuvtest::run_centre(o);
//   EXPECT_EQ(r.status, 0);
//   EXPECT_NE(r.screen.find("..."), std::string::npos);
//
// The centre's directory (drive C) holds a copy of config_dir plus the
// shipped message and format files (ZUV_MSG, ZUV_FRM) unless the copy
// already has them; `files` adds or replaces single files, `dirs` makes
// directories. Settings come from
// the environment: ZUV_SCREEN_MODE=headless, ZUV_CLOCK_MODE=sim,
// ZUV_CLOCK_START=`start`, plus `env`. Keys are queued before the program
// starts and taken in order by whatever reads the keyboard (the start-up's
// "press any key", questions, windows). A script that does not end the
// program is ended after `timeout_s` real seconds with `stop_signal`
// (SIGTERM by default: the orderly end, status 0 and timed_out set), then
// SIGKILL.
//
// A run that the keys do not end is better ended by `stop_when`, a
// condition asked at every tick once every stage of `later` has come: when
// it holds the program sends itself `stop_signal`, as from outside, and
// `stopped` is set. `settled()` is the usual one: the start-up is over and
// the keys are all taken. The host's clock then only bounds a run that
// never gets there, however busy the host.
//
// Keys typed later: `later` holds stages, each a condition on the program
// (its globals, its screen) asked at every tick of the pump while it runs,
// one stage after the other; when a stage's condition first holds, the
// screen as it is then goes to `screens_then` and the stage's keys are typed.
//   o.later = {{[] { return WORK_HOUR >= 1; }, {ctrl_f(10), ch('Y')}}};
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zuvtest {

struct Key {
  uint8_t scan = 0;
  uint8_t code = 0;
  uint8_t shift = 0;  // BIOS shift bits: 1/2 Shift, 4 Ctrl, 8 Alt
};

// A character key (CP866 byte, or a UTF-8 character of CP866).
Key ch(const char* utf8_char);
Key ch(char c);
Key enter();
Key esc();
Key fkey(int n);                           // F1..F10
Key ctrl_f(int n, bool shift = false);     // Ctrl+F1..F10 (Shift+Ctrl with shift)
Key alt_f(int n, bool shift = false);      // Alt+F1..F10
// From inside the centre's run: the operator opens the exit window and
// answers Y, so the program ends as after a day's work.
void inject_exit();

struct Later {
  std::function<bool()> when;
  std::vector<Key> keys;
};

struct CentreOptions {
  std::string config_dir;                                // copied into the centre's directory
  std::vector<std::pair<std::string, std::string>> files;  // {name, contents} written there
  std::vector<std::string> dirs;                         // directories made there (git keeps no empty ones)
  std::vector<std::string> args;                         // command line after the program name
  std::vector<Key> keys;                                 // the typed keys
  std::vector<std::pair<std::string, std::string>> env;  // extra environment (ZUV_... settings)
  std::string start = "2026-12-21 10:00:00";             // simulated wall clock at start
  int timeout_s = 20;
  int stop_signal = 15;                                  // sent after timeout_s (SIGTERM)
  std::function<bool()> stop_when;                       // the program sends itself stop_signal
  bool keep_dir = false;                                 // leave the directory for inspection
  // Runs in the centre's own process just before the program starts: a
  // test hangs what the centre's far ends do on the pump's tick here, so
  // that they keep step with the centre's simulated clock.
  std::function<void()> in_centre;
  std::vector<Later> later;                              // keys typed when their stage comes
  // A centre's directory laid out before (by a maker, or left by an earlier
  // run): the run takes it as it is, config_dir, files and dirs aside, and
  // leaves it (a centre started again on its data after a kill).
  std::string dir;
};

struct CentreResult {
  int status = -1;         // exit status; -1 when the child died of a signal
  bool timed_out = false;  // ended after timeout_s
  bool stopped = false;    // sent stop_signal: by stop_when, or after timeout_s
  std::string screen;      // 25 rows, UTF-8, trailing blanks removed, '\n' after each
  std::string output;      // stdout and stderr of the program (UTF-8)
  std::string dir;         // the centre's directory (removed unless keep_dir)
  std::vector<std::string> screens_then;  // the screen when each stage of `later` came
  uint64_t ran_ms = 0;     // the program's clock from its first tick to the end (simulated ms)
};

CentreResult run_centre(const CentreOptions& options);

// The same in the background, for tests that run two centres at once or
// kill one: start_centre forks the run and returns at once; end_centre
// sends `sig` (0: none, the run ends by itself; SIGKILL: a crash), waits
// for the end within timeout_s of host time (then as run_centre) and
// collects what the run left.
struct CentreRun {
  int pid = -1;
  std::string top, centre;  // the run's own directory and the centre's
};
CentreRun start_centre(const CentreOptions& options);
CentreResult end_centre(CentreRun& run, const CentreOptions& options, int sig = 0);
// The same in this process, without a fork and without the time-out: for
// runs whose keys end them, and for two runs of the program in one test
// program. The settings of the environment are set while it runs and put
// back afterwards; what the program printed on standard error is `output`.
CentreResult run_centre_here(const CentreOptions& options);

// A condition for stop_when: the start-up is over, no typed key waits, and
// the program's clock has gone on for `ms` since the last one was taken
// (what the keys did is on the screen).
std::function<bool()> settled(uint32_t ms = 2000);
// Runs the centre on the fast clock: the host's clock `rate` times faster
// from the host moment `origin` (seconds since 1970), the same for every
// centre given them (two centres in two processes keep one time base,
// also across a restart); the start-up is answered for the fast clock's
// day.
void on_fast_clock(CentreOptions& o, int rate, int64_t origin);
// Waits up to `seconds` of host time for `ok`, asking every `step_ms`;
// false when it never held.
bool wait_for(const std::function<bool()>& ok, double seconds, int step_ms = 3);
// Options for the shipped demo centre: a copy of data/demo, with drive D on
// data/ as the demo's settings want it.
CentreOptions demo_centre();

// The screen now: 25 rows, UTF-8, trailing blanks removed, '\n' after each
// (for the conditions of `later`).
std::string screen_text();

}  // namespace zuvtest
