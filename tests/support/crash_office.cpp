// The office kill rounds of tests/support/crash.h: the real program on the
// demo centre with its two duplex office lines (line 2 of direction 011,
// line 8 of direction 014) running the office line process, their far ends
// raw 5-bit channels played here as offices play them: each opens its link
// with a control group, then sends telegram after telegram to the trunk
// direction 012 (nobody takes them there, so they stay in the store), each
// under the next number, money transfers (the centre answers each one it
// took: "П nnn ПРИНЯТА"), and sends a telegram again under the same number
// until the centre answers it as taken or as already taken ("НОМ nnn УЖЕ
// ПРИНЯТ"); a refusal or no answer within a second and a half brings the
// repeat, as does the link coming back after the centre stopped. A last
// run counts what the store holds.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "tables/desln.h"
#include "config/params.h"
#include "kernel/kernel.h"
#include "platform/cp866.h"
#include "store/records.h"
#include "store/store.h"
#include "support/crash.h"
#include "support/crash_child.h"
#include "support/ports.h"
#include "support/telegraph.h"

namespace fs = std::filesystem;

namespace zuvtest {
namespace {

constexpr int kOffices[2] = {2, 8};
constexpr int kInspector = 4;  // a trunk line of the demo; its body counts the store in the last run

// The text of the telegram with serial n, after its header: its words
// follow from n (letters that make no signal of the office protocol).
std::string office_text(uint32_t n) {
  static const char* const L[] = {"А", "Б", "В", "Г", "Д", "Е", "И", "К", "Л", "М", "О", "П", "Р", "С", "Т", "У"};
  std::string t = "КОНТРОЛЬ " + std::to_string(n);
  const uint32_t words = 1 + n % 5;
  for (uint32_t w = 0; w < words; ++w) {
    t += ' ';
    for (uint32_t i = 0; i < 3 + (n + w) % 6; ++i) t += L[(n * 7 + w * 13 + i * 5) % 16];
  }
  return t;
}

// ---------------------------------------------------------------- in the centre

// The last run's body of the inspector line: every telegram of the office
// lines in the store, one row each ("<serial> ok|bad <line> <number>";
// serial 0: a telegram without one), then "end", into inspect.txt.
void inspector() {
  proc_wait_start_zuv();
  FILE* f = std::fopen("inspect.txt", "w");
  if (!f) {
    for (;;) get_rs_p();
  }
  const std::string mark = cp866::from_utf8("КОНТРОЛЬ ");
  for (uint32_t s = 1; s < uint32_t(EMK_TARX); ++s) {
    const SQUE& q = QUE[s];
    if (q.nom_napr == -1) continue;
    t_pascom p{};
    if (pasp_read(&p, s, F_PASP) != 1 || (p.ln_rec != kOffices[0] && p.ln_rec != kOffices[1])) continue;
    if (p.ctg == 5 || p.type == 1) continue;  // the centre's own or a service telegram
    std::string raw(p.size, '\0');
    bool ok = p.unic == q.unic && pasp_read_inf(s, raw.data(), p.size, F_COMM) == 1;
    std::string t;
    for (char c : raw)
      if (uint8_t(c) < 0xF8 || uint8_t(c) > 0xFA) t += c;  // the register shifts as received
    const size_t at = t.find(mark);
    unsigned long serial = 0;
    if (at != std::string::npos) serial = std::strtoul(t.c_str() + at + mark.size(), nullptr, 10);
    ok = ok && serial && t.find(cp866::from_utf8(office_text(uint32_t(serial)) + "\r\n"), at) == at;
    std::fprintf(f, "%lu %s %u %u\n", serial, ok ? "ok" : "bad", unsigned(p.ln_rec), unsigned(p.ncom_rec));
  }
  std::fprintf(f, "end\n");
  std::fclose(f);
  for (;;) get_rs_p();
}

test_body last_run_bodies(int line) { return line == kInspector ? inspector : nullptr; }
test_body real_bodies(int) { return nullptr; }

// ---------------------------------------------------------------- the offices

using Clock = std::chrono::steady_clock;

struct Office {
  int line = 0;
  FarEnd far;
  Reg reg = Reg::none;  // the register of what it hears
  std::string heard;    // printed, not yet read
  int phase = 0;        // 0 to dial, 1 called, 2 link opened, 3 telegram sent, 4 taken
  int number = 1;       // the number of the telegram it sends
  uint32_t serial = 0;  // the telegram under that number
  Clock::time_point since;
};

struct Tally {
  uint32_t next_serial = 1;
  std::set<uint32_t> acknowledged;
  long answers = 0, refusals = 0, repeats = 0;
};

void send_telegram(Office& o) {
  char head[48];
  std::snprintf(head, sizeof head, "ЗЦЗЦ %03d СП 200123\n", o.number);
  o.far.type(std::string(head) + office_text(o.serial) + "\nНННН  ");
  o.phase = 3;
  o.since = Clock::now();
}

// The control group that opens the link: the office has had no telegram
// from the centre; the centre answers "НУМЕРАЦИЯ СОГЛАСОВАНА".
void open_link(Office& o) {
  o.heard.clear();
  o.far.type("ЗЦЗЦ КС ВАШ 000=000 НННН  ");
  o.phase = 2;
  o.since = Clock::now();
}

// What the centre's answers say about the telegram sent: 1 taken, -1 to
// send again, 2 to open the link first ("ЛИНИЯ НЕ В РАБОТЕ ПЕРЕДАЙТЕ КС
// ВАШ": the control group came before the line's process listened), 0
// nothing yet.
int read_answers(Office& o, Tally& t) {
  static const std::regex taken("^ *П (\\d{3}) ПРИНЯТА"), again_taken("НОМ (\\d{3}) УЖЕ ПРИНЯТ");
  int verdict = 0;
  for (;;) {
    const size_t b = o.heard.find("ЗЦЗЦ");
    if (b == std::string::npos) break;
    const size_t e = o.heard.find("НННН", b);
    if (e == std::string::npos) break;
    const std::string m = o.heard.substr(b + std::strlen("ЗЦЗЦ"), e - b - std::strlen("ЗЦЗЦ"));
    o.heard.erase(0, e + std::strlen("НННН"));
    if (std::getenv("ZUV_CRASH_TRACE")) std::fprintf(stderr, "line %d heard: %s\n", o.line, m.c_str());
    std::smatch g;
    int n = -1;
    if (std::regex_search(m, g, taken) || std::regex_search(m, g, again_taken)) n = std::stoi(g[1].str());
    if (n == o.number) {
      ++t.answers;
      return 1;  // what follows belongs to the next telegram
    }
    if (m.find("ПЕРЕДАЙТЕ КС") != std::string::npos) {
      verdict = 2;
    } else if (verdict < 2 && (m.find("НЕ ПРИНЯТА") != std::string::npos || m.find("ОШИБКА") != std::string::npos)) {
      ++t.refusals;
      verdict = -1;
    }
  }
  return verdict;
}

void step(Office& o, Tally& t, int base) {
  const auto now = Clock::now();
  auto waited = [&](int ms) { return now - o.since > std::chrono::milliseconds(ms); };
  if (o.phase == 0) {
    if (!o.far.dial(base + o.line, false)) return;
    o.reg = Reg::none;
    o.heard.clear();
    o.phase = 1;
    o.since = now;
    return;
  }
  const std::string in = o.far.take();
  std::string codes;
  for (char c : in)
    if (uint8_t(c) < 32) codes += c;  // the line signals print nothing
  const bool answered = in.find(RAW_ANSWERED) != std::string::npos;
  o.heard += text_of(codes, o.reg);
  // The centre's clock is simulated and runs far ahead of the host's: the
  // office answers what it hears at once and waits for nothing but its
  // answers (a time of the host's only when they do not come).
  switch (o.phase) {
    case 1:
      if (answered || !in.empty() || waited(300)) open_link(o);
      break;
    case 2:
      if (o.heard.find("СОГЛАСОВАНА") != std::string::npos) {
        if (o.serial == 0) o.serial = t.next_serial++;
        o.heard.clear();
        send_telegram(o);
      } else if (waited(1500)) {
        open_link(o);
      }
      break;
    case 3: {
      const int v = read_answers(o, t);
      if (v == 2) {
        open_link(o);
      } else if (v > 0) {
        t.acknowledged.insert(o.serial);
        o.number = o.number % 999 + 1;
        o.serial = t.next_serial++;
        o.phase = 4;
        o.since = now;
      } else if (v < 0 || waited(1500)) {
        ++t.repeats;
        send_telegram(o);
      }
      break;
    }
    case 4:  // a pause between telegrams, so that the rounds do not fill the store
      if (waited(60)) send_telegram(o);
      break;
    default:
      break;
  }
}

}  // namespace

using namespace crash;

OfficeCrashReport office_kill_rounds(int rounds, unsigned seed, int max_ms, const std::string& kill_mode,
                                     const char* capacity) {
  OfficeCrashReport r;
  const fs::path dir = fresh_centre("zuv-office-kill", capacity);
  if (dir.empty()) {
    r.failures = "no directory";
    return r;
  }
  const int base = free_tcp_ports(24);
  std::mt19937 rng(seed);
  Tally t;
  Office offices[2];
  for (int i = 0; i < 2; ++i) offices[i].line = kOffices[i];
  for (int round = 0; round < rounds && r.failures.empty(); ++round) {
    Run run;
    run.far = "raw";
    run.bodies = real_bodies;
    // Every other round dies right before a chosen write to a store file.
    const bool counts = kill_mode == "counts" || (kill_mode == "mixed" && round % 4 == 1);
    if (round % 2) {
      if (counts) run.kill_at = "counts:" + std::to_string(1 + rng() % 8u);
      else run.kill_at = "run:" + std::to_string(1 + rng() % 150u);
    }
    const auto began = Clock::now();
    const pid_t pid = start(dir, base, run);
    const auto until = Clock::now() + std::chrono::milliseconds(300 + int(rng() % unsigned(max_ms)));
    int status = 0;
    bool ended = false;
    while (Clock::now() < until) {
      for (Office& o : offices) step(o, t, base);
      if (waitpid(pid, &status, WNOHANG) == pid) {
        ended = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (ended && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
      r.failures += "round " + std::to_string(round) + ": the centre ended by itself\n" + slurp(dir / "output.txt");
      break;
    }
    if (ended) ++r.chosen_writes;
    else {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    ++r.kill_rounds;
    if (std::getenv("ZUV_CRASH_TRACE"))
      std::fprintf(stderr, "round %d: %ld ms, %zu acknowledged\n", round,
                   long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count()),
                   t.acknowledged.size());
    // The link goes with the centre; the offices call again and repeat
    // what got no answer.
    for (Office& o : offices) {
      o.far.hang_up();
      o.phase = 0;
    }
  }
  // The last run counts the store.
  if (r.failures.empty()) {
    Run run;
    run.far = "raw";
    run.bodies = last_run_bodies;
    fs::remove(dir / "inspect.txt");
    const pid_t pid = start(dir, base, run);
    const auto until = Clock::now() + std::chrono::seconds(60);
    std::string rows;
    while (Clock::now() < until) {
      rows = slurp(dir / "inspect.txt");
      if (rows.size() >= 4 && rows.compare(rows.size() - 4, 4, "end\n") == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (rows.size() < 4 || rows.compare(rows.size() - 4, 4, "end\n") != 0) {
      r.failures += "the last run did not count the store\n" + slurp(dir / "output.txt");
    } else {
      std::map<uint32_t, int> stored;
      std::istringstream in(rows);
      std::string word, state;
      unsigned long serial = 0;
      unsigned line = 0, number = 0;
      while (in >> word) {
        if (word == "end") break;
        serial = std::strtoul(word.c_str(), nullptr, 10);
        in >> state >> line >> number;
        if (state != "ok") {
          ++r.corrupt;
          r.failures += "line " + std::to_string(line) + " telegram " + std::to_string(number) + " (serial " +
                        std::to_string(serial) + ") is stored with a text not its own\n";
        } else {
          ++stored[uint32_t(serial)];
        }
      }
      for (auto& [s, n] : stored)
        if (n > 1) {
          r.duplicated += n - 1;
          r.failures += "telegram of serial " + std::to_string(s) + " stored " + std::to_string(n) + " times\n";
        }
      for (uint32_t s : t.acknowledged)
        if (!stored.count(s)) {
          ++r.lost;
          r.failures += "acknowledged telegram of serial " + std::to_string(s) + " is not in the store\n";
        }
      r.stored = long(stored.size());
    }
  }
  r.acknowledged = long(t.acknowledged.size());
  r.repeats = t.repeats;
  if (std::getenv("ZUV_CRASH_VERBOSE"))
    std::fprintf(stderr, "offices: %ld acknowledged, %ld answers, %ld refusals, %ld repeats, %ld stored\n",
                 r.acknowledged, t.answers, t.refusals, t.repeats, r.stored);
  if (r.failures.size() > 6000) r.failures.resize(6000);
  if (r.failures.empty() && !std::getenv("ZUV_CRASH_KEEP")) fs::remove_all(dir.parent_path());
  else r.failures += "(the centre's directory is kept: " + dir.string() + ")\n";
  return r;
}

}  // namespace zuvtest
