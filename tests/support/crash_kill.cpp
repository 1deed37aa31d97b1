// The SIGKILL rounds of tests/support/crash.h: the real program (zuv_main
// in a forked child, headless, on the simulated clock) with two lines of a
// test body on the demo centre's emulated boards: line 4 stores telegrams
// and answers each acceptance on its line ("A<unique number>."), line 5
// takes them, checks their text, sends "S<n>.", confirms, sends "C<n>."
// and lets the archive take the oldest sent ones ("X<n>."). The far ends
// of both lines (TCP, teleprinter mode) keep what left the centre.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "config/params.h"
#include "tables/desln.h"
#include "tables/params.h"
#include "config/linestate.h"
#include "config/services.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "platform/fileio.h"
#include "platform/keyboard.h"
#include "platform/settings.h"
#include "run/run.h"
#include "store/records.h"
#include "store/store.h"
#include "store/store_check.h"
#include "super/start.h"
#include "support/crash.h"
#include "support/crash_child.h"
#include "support/ports.h"
#include "tables/desln.h"

namespace fs = std::filesystem;

namespace zuvtest {
namespace {

constexpr int kStorer = 4, kSender = 5;  // the demo's trunk direction 12 (index 200)

// The text of the telegram with unique number n: its length and letters
// follow from n, so that any reader can tell a whole text from another.
std::string text_of(uint32_t n) {
  std::string t = "ZCZC 200001 " + std::to_string(n) + " ";
  const size_t len = 20 + (n * 37u) % 900u;
  for (size_t i = 0; t.size() < len; ++i) t += char('A' + (n + i) % 26);
  return t + " NNNN";
}

// ---------------------------------------------------------------- in the centre

// Whether each line's far end is there (a call 245 or a character from it
// came, no clear 246 since; the far end says "1" until it hears the line):
// nothing is said to nobody. The sender's far end answers each "S<n>." it
// heard with "2": only then is the telegram confirmed, as a far centre
// confirms what it received.
bool g_connected[2];
bool g_acked = false;
int me() { return P_LINE == kStorer ? 0 : 1; }

void next_event() {
  get_rs_p();
  if (ACT_PROC.sourc != EV_LINE) return;
  if (ACT_PROC.s == 245 || ACT_PROC.s == '1' || ACT_PROC.s == '2') g_connected[me()] = true;
  if (ACT_PROC.s == '2') g_acked = true;
  if (ACT_PROC.s == 246) g_connected[me()] = false;
}

// Sends a short text on the running line and waits until it has left.
void say(const std::string& what) {
  static char buf[2][32];
  char* b = buf[me()];
  std::snprintf(b, 32, "%s", what.c_str());
  while (!g_connected[me()]) next_event();
  if (!put_rs_t(P_LINE, b)) return;
  for (;;) {
    next_event();
    if (ACT_PROC.sourc == EV_LINE && ACT_PROC.s == 252) return;
  }
}

void wait_a_second() {
  timer_start_n(P_LINE, 1);
  for (;;) {
    next_event();
    if (ACT_PROC.sourc == EV_TIMER) return;
  }
}

// The files as this start found them, said before anything else: each
// telegram of the storer in the store, "W<n>." waiting or out on a line,
// "P<n>." sent and kept, "B<n>." one whose passport or text is not its own
// ("B0." the store's account disagrees with its files); "Q." ends the list.
void report_store() {
  std::vector<std::string> items;
  const std::string own = check_store();
  if (!own.empty()) {
    std::fprintf(stderr, "the store's account at the start: %s", own.c_str());
    items.push_back("B0.");
  }
  for (uint32_t s = 1; s < uint32_t(EMK_TARX); ++s) {
    const SQUE& q = QUE[s];
    if (q.nom_napr == -1) continue;
    t_pascom p{};
    if (pasp_read(&p, s, F_PASP) != 1 || p.ln_rec != kStorer) continue;
    std::string t(p.size, '\0');
    const bool whole = p.unic == q.unic && pasp_read_inf(s, t.data(), p.size, F_COMM) == 1 && t == text_of(q.unic);
    items.push_back(std::string(!whole ? "B" : q.nom_que == 2 ? "P" : "W") + std::to_string(q.unic) + ".");
  }
  items.push_back("Q.");
  for (const std::string& i : items) say(i);
}

void storer() {
  report_store();
  const char* env = std::getenv("ZUV_CRASH_STORE");
  if (env && *env == '0') {
    for (;;) next_event();
  }
  for (;;) {
    const std::string t = text_of(UNIC_COMM);
    t_pascom p{};
    p.route = 200;
    p.index = 1;
    p.prt = uint8_t(1 + UNIC_COMM % 4);
    p.ctg = 4;
    p.size = uint16_t(t.size());
    p.type_net = net_KC;
    p.nline = -1;
    p.ln_rec = uint16_t(P_LINE);
    p.rc_time = zuv_now();
    if (c_creat(&p, t.c_str())) say("A" + std::to_string(p.unic) + ".");
    else wait_a_second();  // the store is full
  }
}

void sender() {
  set_state_line(P_LINE, S_PB, nullptr, FALSE);
  const int napr = TABLIN[P_LINE].ndr;
  for (;;) {
    t_pascom* c = c_give();
    if (!c) {
      wait_a_second();
      continue;
    }
    const uint32_t u = c->unic;
    const char* t = c_give_t(c);
    if (!t) {
      c_back(c, 0);
      say("E" + std::to_string(u) + ".");
      continue;
    }
    g_acked = false;
    say((t == text_of(u) ? "S" : "E") + std::to_string(u) + ".");
    while (!g_acked) next_event();
    if (c_destroy(c)) say("C" + std::to_string(u) + ".");
    // The archive takes the oldest sent telegrams.
    while (c_give_comm(napr, 2, 0) > 6) {
      const uint32_t s = CAT[napr].COMM[10];
      const uint32_t x = QUE[s].unic;
      // Said first: a telegram said to be archived may be gone from the
      // files at the next start.
      say("X" + std::to_string(x) + ".");
      c_destroy_arx(c_give_arx(s));
    }
  }
}

void crash_line() {
  proc_wait_start_zuv();
  if (P_LINE == kStorer) storer();
  sender();
}

test_body body_for(int line) { return line == kStorer || line == kSender ? crash_line : nullptr; }

// Kills the program right before a chosen write to one of the store's four
// files: the n-th write to any of them ("any:<n>", the start-up's
// included), the n-th once the start-up is over ("run:<n>"), or the n-th
// write to the context file that directly follows a write to the queue file
// once the start-up is over ("counts:<n>": a line's counts written after a
// telegram was stored).
class KillBeforeWrite : public plat::FileIoFilter {
 public:
  KillBeforeWrite(const std::string& how, long n)
      : FileIoFilter(plat::unix_fileio()), counts_(how == "counts"), running_(how != "any"), n_(n) {}
  int open(const std::string& p, int f) override {
    const int fd = FileIoFilter::open(p, f);
    if (fd >= 0) kind_[fd] = kind_of(p);
    return fd;
  }
  int reopen(int fd, const std::string& p, int f) override {
    const int r = FileIoFilter::reopen(fd, p, f);
    if (r == 0) kind_[fd] = kind_of(p);
    return r;
  }
  int close(int fd) override {
    kind_.erase(fd);
    return FileIoFilter::close(fd);
  }
  long write_at(int fd, const void* b, size_t n, uint64_t o) override {
    const auto it = kind_.find(fd);
    const int k = it == kind_.end() ? -1 : it->second;
    if (k >= 0 && (!running_ || !START_ZUV)) {
      const bool chosen = !counts_ || (k == 0 && last_ == 3);
      last_ = k;
      if (chosen && --n_ == 0) ::kill(getpid(), SIGKILL);
    }
    return FileIoFilter::write_at(fd, b, n, o);
  }

 private:
  // 0 the context file, 1 the texts, 2 the passports, 3 the queue file; -1
  // any other (a lay-out is written under a name of its own).
  static int kind_of(const std::string& path) {
    auto base = [](std::string n) {
      const size_t cut = n.find_last_of("/\\:");
      if (cut != std::string::npos) n.erase(0, cut + 1);
      for (char& c : n) c = char(std::toupper(static_cast<unsigned char>(c)));
      return n;
    };
    const char* names[4] = {NAME_SYS, NAME_COMM, NAME_PASP, NAME_QUE};
    for (int i = 0; i < 4; ++i)
      if (names[i] && *names[i] && base(path) == base(names[i])) return i;
    return -1;
  }
  bool counts_, running_;
  long n_;
  int last_ = -1;
  std::map<int, int> kind_;
};

// ---------------------------------------------------------------- the harness

// What the far ends heard, over all the rounds.
struct Heard {
  std::map<uint32_t, int> accepted, sent, confirmed, archived;  // unique number -> count
  std::vector<std::pair<char, uint32_t>> order;                // the sender's line in order
  long texts = 0;                                              // "S" and "E" items heard
  std::string errors;
  // The store as the start of this round found it, and what had been heard
  // before the round began.
  std::set<uint32_t> waiting, kept;
  std::map<uint32_t, int> accepted_before, sent_before, confirmed_before, archived_before;
  int round = 0;
  long starts_checked = 0;
  void new_round(int r) {
    round = r;
    waiting.clear();
    kept.clear();
    accepted_before = accepted;
    sent_before = sent;
    confirmed_before = confirmed;
    archived_before = archived;
  }
  // The files after the kill before this round: every telegram accepted
  // and not yet sent before it is there (a sent one may have been
  // confirmed, and a small store frees its oldest sent telegrams), none
  // confirmed before it waits to be sent again.
  void check_files() {
    ++starts_checked;
    const std::string at = "round " + std::to_string(round) + ": ";
    for (auto& [u, n] : accepted_before)
      if (!sent_before.count(u) && !archived_before.count(u) && !waiting.count(u) && !kept.count(u))
        errors += at + "accepted telegram " + std::to_string(u) + " is not in the files\n";
    for (auto& [u, n] : confirmed_before)
      if (waiting.count(u)) errors += at + "confirmed telegram " + std::to_string(u) + " waits to be sent again\n";
  }
};

// Takes the whole items ("K<number>.") from the front of text.
void parse(std::string& text, Heard& h) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t dot = text.find('.', at);
    if (dot == std::string::npos) break;
    std::string item = text.substr(at, dot - at);
    at = dot + 1;
    while (!item.empty() && !std::isalpha(static_cast<unsigned char>(item[0]))) item.erase(0, 1);
    if (item == "Q") {
      h.check_files();
      continue;
    }
    if (item.size() < 2) continue;
    const char kind = item[0];
    char* end = nullptr;
    const unsigned long n = std::strtoul(item.c_str() + 1, &end, 10);
    if (!end || *end) continue;  // cut by the kill
    const uint32_t u = uint32_t(n);
    switch (kind) {
      case 'A': ++h.accepted[u]; break;
      case 'S': ++h.sent[u]; ++h.texts; h.order.push_back({kind, u}); break;
      case 'C': ++h.confirmed[u]; h.order.push_back({kind, u}); break;
      case 'X': ++h.archived[u]; break;
      case 'E': ++h.texts; h.errors += "telegram " + std::to_string(u) + " was given with another text\n"; break;
      case 'W': h.waiting.insert(u); break;
      case 'P': h.kept.insert(u); break;
      case 'B':
        h.errors += "round " + std::to_string(h.round) + ": " +
                    (u ? "telegram " + std::to_string(u) + " has a passport or text not its own\n"
                       : std::string("the store's account disagrees with its files\n"));
        break;
      default: break;
    }
  }
  text.erase(0, at);
}

// Listens to the far ends of both lines for ms milliseconds of real time
// (until the child ends when ms is negative), or until done says so.
void listen(int base, pid_t pid, int ms, Heard& h, bool* ended, int* status,
            const std::function<bool(const Heard&)>& done = nullptr) {
  int fd[2] = {-1, -1};
  std::string got[2];
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms < 0 ? 600000 : ms);
  *ended = false;
  auto hello = std::chrono::steady_clock::now();
  bool heard[2] = {false, false};
  while (std::chrono::steady_clock::now() < until) {
    for (int i = 0; i < 2; ++i)
      if (fd[i] < 0) {
        fd[i] = dial(base + (i == 0 ? kStorer : kSender));
        heard[i] = false;
      }
    if (std::chrono::steady_clock::now() > hello) {
      for (int i = 0; i < 2; ++i)
        if (fd[i] >= 0 && !heard[i]) send(fd[i], "1", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      hello = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    }
    pollfd p[2];
    int n = 0;
    for (int i = 0; i < 2; ++i)
      if (fd[i] >= 0) p[n++] = {fd[i], POLLIN, 0};
    if (n) poll(p, nfds_t(n), 5);
    else std::this_thread::sleep_for(std::chrono::milliseconds(2));
    for (int i = 0; i < 2; ++i) {
      if (fd[i] < 0) continue;
      char buf[4096];
      for (;;) {
        const ssize_t r = recv(fd[i], buf, sizeof buf, MSG_DONTWAIT);
        if (r > 0) {
          got[i].append(buf, size_t(r));
          heard[i] = true;
          continue;
        }
        if (r == 0) {
          close(fd[i]);
          fd[i] = -1;
        }
        break;
      }
      const long texts = h.texts;
      parse(got[i], h);
      if (i == 1 && fd[i] >= 0 && h.texts != texts) send(fd[i], "2", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    if (done && done(h)) break;
    if (waitpid(pid, status, WNOHANG) == pid) {
      *ended = true;
      break;
    }
  }
  for (int i = 0; i < 2; ++i) {
    if (fd[i] >= 0) {
      char buf[4096];
      ssize_t r;
      while ((r = recv(fd[i], buf, sizeof buf, MSG_DONTWAIT)) > 0) got[i].append(buf, size_t(r));
      close(fd[i]);
    }
    parse(got[i], h);
  }
}

}  // namespace

namespace crash {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void lay_out(const fs::path& dir, const char* capacity) {
  std::error_code ec;
  fs::copy(fs::path(ZUV_SOURCE_DIR) / "data/demo", dir, fs::copy_options::recursive, ec);
  for (const char* f : {"ZUV_MSG", "ZUV_FRM"}) fs::copy_file(fs::path(ZUV_BINARY_DIR) / "data" / f, dir / f, ec);
  std::string par = slurp(dir / "PARAM.CFG");
  // The first value line is the routing switch, the next the capacity.
  size_t at = par.find("\n1\r\n");
  if (at == std::string::npos) at = par.find("\n1\n");
  if (at != std::string::npos) par[at + 1] = '0';
  const size_t cap = par.find("001000");
  if (cap != std::string::npos) par.replace(cap, 6, capacity);
  std::ofstream(dir / "PARAM.CFG", std::ios::binary) << par;
}

fs::path fresh_centre(const char* prefix, const char* capacity) {
  std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
  if (!mkdtemp(tmpl.data())) return {};
  const fs::path dir = fs::path(tmpl) / "centre";
  fs::create_directories(dir);
  lay_out(dir, capacity);
  return dir;
}

pid_t start(const fs::path& dir, int base, const Run& run) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int out = open((dir / "output.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (out >= 0) {
    dup2(out, 1);
    dup2(out, 2);
  }
  if (chdir(dir.c_str()) != 0) std::_Exit(120);
  setenv("ZUV_SCREEN_MODE", "headless", 1);
  setenv("ZUV_CLOCK_MODE", "sim", 1);
  setenv("ZUV_CLOCK_START", "2026-12-21 10:00:00", 1);
  setenv("ZUV_DRIVES_D", ZUV_SOURCE_DIR "/data", 1);
  setenv("ZUV_EMULATOR_PORT_BASE", std::to_string(base).c_str(), 1);
  setenv("ZUV_CRASH_STORE", run.storing ? "1" : "0", 1);
  setenv("ZUV_EMULATOR_FAR", run.far.c_str(), 1);
  // The program as it starts: nothing left of what the test process ran
  // before (a power-cut sweep leaves the archive's counters).
  zuv_reset();
  plat::settings_clear();
  plat::key_reset();
  if (!run.kill_at.empty()) {
    const size_t colon = run.kill_at.find(':');
    const long n = std::atol(run.kill_at.c_str() + colon + 1);
    plat::set_fileio(new KillBeforeWrite(run.kill_at.substr(0, colon), n));  // lives until the child ends
  }
  BODY_FOR_LINE = run.bodies ? run.bodies : body_for;
  char name[] = "zuv";
  char* argv[] = {name, nullptr};
  std::_Exit(zuv_main(1, argv));
}

}  // namespace crash

using namespace crash;

CrashReport kill_rounds(int rounds, unsigned seed, int max_ms) {
  CrashReport r;
  const fs::path dir = fresh_centre("zuv-kill");
  if (dir.empty()) {
    r.failures = "no directory";
    return r;
  }
  const int base = free_tcp_ports(24);
  std::mt19937 rng(seed);
  Heard h;
  for (int round = 0; round < rounds; ++round) {
    // Every other round dies right before a chosen write to a store file,
    // a moment a timer almost never hits (or by the timer, when the round
    // ends before it).
    Run run;
    if (round % 2) run.kill_at = "any:" + std::to_string(1 + rng() % 400u);
    h.new_round(round);
    const pid_t pid = start(dir, base, run);
    bool ended = false;
    int status = 0;
    listen(base, pid, 60 + int(rng() % unsigned(max_ms)), h, &ended, &status);
    if (ended && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
      r.failures += "round " + std::to_string(round) + ": the centre ended by itself\n" + slurp(dir / "output.txt");
      break;
    }
    if (ended) ++r.restarts;  // killed at its chosen write
    else {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    ++r.positions;
  }
  // A last run that only sends, ended in order: everything accepted leaves.
  if (r.failures.empty()) {
    Run run;
    run.storing = false;
    h.new_round(rounds);
    const pid_t pid = start(dir, base, run);
    bool ended = false;
    int status = 0;
    listen(base, pid, 60000, h, &ended, &status, [](const Heard& heard) {
      for (auto& [u, n] : heard.accepted)
        if (!heard.sent.count(u)) return false;
      return true;
    });
    kill(pid, SIGTERM);
    listen(base, pid, -1, h, &ended, &status);
    waitpid(pid, nullptr, 0);
  }
  r.failures += h.errors;
  // Every accepted telegram was sent; none was sent again once its
  // confirmation had left, except as the protocol repeats a telegram that
  // was out on its line when the centre stopped (then before any "C").
  for (auto& [u, n] : h.accepted) {
    ++r.telegrams;
    if (!h.sent.count(u)) r.failures += "accepted telegram " + std::to_string(u) + " never sent\n";
  }
  std::set<uint32_t> done;
  for (auto& [kind, u] : h.order) {
    if (kind == 'C') done.insert(u);
    else if (done.count(u)) r.failures += "telegram " + std::to_string(u) + " sent again after its confirmation\n";
  }
  r.starts_checked = h.starts_checked;
  if (std::getenv("ZUV_CRASH_VERBOSE")) {
    int again = 0;
    for (auto& [u, n] : h.sent) again += n > 1;
    std::fprintf(stderr, "accepted %zu, sent %zu (%d more than once), confirmed %zu, archived %zu\n", h.accepted.size(),
                 h.sent.size(), again, h.confirmed.size(), h.archived.size());
  }
  if (r.failures.size() > 6000) r.failures.resize(6000);
  if (r.failures.empty() && !std::getenv("ZUV_CRASH_KEEP")) fs::remove_all(dir.parent_path());
  else r.failures += "(the centre's directory is kept: " + dir.string() + ")\n";
  return r;
}

}  // namespace zuvtest
