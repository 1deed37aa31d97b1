// Crash drivers (tests/support/crash.h): the power-cut sweep on the file
// seam; the SIGKILL rounds of the real program are in crash_kill.cpp.
#include "support/crash.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "config/conf_fixture.h"
#include "config/directions.h"
#include "config/params.h"
#include "config/services.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "platform/boardlink.h"
#include "platform/cp866.h"
#include "platform/drives.h"
#include "platform/durable.h"
#include "platform/fileio.h"
#include "platform/keyboard.h"
#include "platform/pump.h"
#include "platform/settings.h"
#include "store/records.h"
#include "store/store.h"
#include "store/store_check.h"
#include "store/store_fixture.h"
#include "support/slots.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"

namespace zuvtest {
namespace {

constexpr int kLines = 40;
constexpr int32_t kSlots = 8;  // a small archive: slots and blocks are reused all the time

// The output of a line, as the board driver sends it: queued for the end
// of the kernel's turn, when one sync of each file written in the turn
// comes before everything the turn says; `told` runs once it has left.
struct Wire : plat::BoardLink {
  size_t transmit(const uint8_t*, size_t n) override { return n; }
  void say(const char* what, std::function<void()> told = nullptr) {
    plat::call_output([this, what, told = std::move(told)] {
      send(reinterpret_cast<const uint8_t*>(what), std::strlen(what));
      if (told) told();
    });
  }
};
Wire g_line;

// What the workload did, by unique number.
struct History {
  std::map<uint32_t, std::string> text;  // every storing tried
  std::map<uint32_t, long> gone;         // deleted or taken by the archive, at that event
  std::set<uint32_t> stored, confirmed;  // told: the answer, the confirmation left
  long event = 0;
};

// The store's four files as a power loss at one moment leaves them, with
// what had been told by then.
struct Snap {
  std::string files[4];
  std::set<uint32_t> stored, confirmed;
  long event = 0;
};

// The host names of the store's four files (the context file, the texts,
// the passports, the queue file), found once.
std::string g_names[4];

void find_names() {
  const char* dos[4] = {NAME_SYS, NAME_COMM, NAME_PASP, NAME_QUE};
  for (int i = 0; i < 4; ++i) g_names[i] = plat::dos_to_host(dos[i] ? dos[i] : "");
}

// The seam under the workload: every write and every sync is a place where
// the power may go; a state not seen before is kept.
class Cutter : public plat::FileIoFilter {
 public:
  Cutter(plat::MemFileIo& mem, History& h, bool writeback, unsigned seed)
      : FileIoFilter(mem), mem_(mem), h_(h), writeback_(writeback), rng_(seed) {}
  std::vector<Snap> snaps;
  long positions = 0;
  bool on = false;
  long write_at(int fd, const void* b, size_t n, uint64_t o) override {
    cut();
    return FileIoFilter::write_at(fd, b, n, o);
  }
  int sync(int fd) override {
    cut();
    const int r = FileIoFilter::sync(fd);
    cut();
    return r;
  }

 private:
  void cut() {
    if (!on) return;
    ++positions;
    if (writeback_) {
      written_back();
      return;
    }
    const long syncs = mem_.syncs;
    const size_t told = h_.stored.size() + h_.confirmed.size();
    if (syncs == last_syncs_ && told == last_told_) return;
    last_syncs_ = syncs;
    last_told_ = told;
    Snap s;
    for (int i = 0; i < 4; ++i) s.files[i] = mem_.durable_contents(g_names[i]);
    s.stored = h_.stored;
    s.confirmed = h_.confirmed;
    s.event = h_.event;
    snaps.push_back(std::move(s));
  }
  // The host wrote back some of the pages written since the last sync (and
  // the size of the file or not) before the power went: each 4 KiB page
  // that differs from the synced contents is the new one or the old one.
  void written_back() {
    Snap s;
    bool differs = false;
    for (int i = 0; i < 4; ++i) {
      const std::string now = mem_.contents(g_names[i]), synced = mem_.durable_contents(g_names[i]);
      if (now == synced) {
        s.files[i] = synced;
        continue;
      }
      differs = true;
      std::string f = rng_() % 2 ? now : synced;  // the size as written, or as synced
      constexpr size_t kPage = 4096;
      for (size_t at = 0; at < f.size(); at += kPage) {
        const size_t n = std::min(kPage, f.size() - at);
        const std::string& from = rng_() % 2 ? now : synced;
        if (at < from.size()) f.replace(at, std::min(n, from.size() - at), from, at, std::min(n, from.size() - at));
      }
      s.files[i] = std::move(f);
    }
    if (!differs) return;
    s.stored = h_.stored;
    s.confirmed = h_.confirmed;
    s.event = h_.event;
    snaps.push_back(std::move(s));
  }
  plat::MemFileIo& mem_;
  History& h_;
  bool writeback_;
  std::mt19937 rng_;
  long last_syncs_ = -1;
  size_t last_told_ = size_t(-1);
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string lines_of(const std::vector<std::string>& v) {
  std::string s;
  for (auto& l : v) s += l + "\r\n";
  return s;
}

// The centre's files before its first start.
std::map<std::string, std::string> config_files() {
  std::string napr;
  for (char c : cp866::from_utf8(slurp(std::string(ZUV_SOURCE_DIR) + "/tests/fixtures/store/napr.txt"))) {
    if (c == '\n') napr += '\r';
    napr += c;
  }
  return {{"CONF_ZUV", lines_of(default_list())},
          {"PARAM.CFG", lines_of(store_params(kSlots))},
          {"NAPR.CFG", napr},
          {"ZUV_MSG", slurp(std::string(ZUV_BINARY_DIR) + "/data/ZUV_MSG")},
          {"ZUV_FRM", slurp(std::string(ZUV_BINARY_DIR) + "/data/ZUV_FRM")}};
}

void put_file(plat::FileIo& io, const std::string& name, const std::string& data) {
  const int fd = io.open(name, plat::IO_READ | plat::IO_WRITE | plat::IO_CREATE | plat::IO_TRUNC);
  if (fd < 0) return;
  io.write_at(fd, data.data(), data.size(), 0);
  io.sync(fd);
  io.close(fd);
}

std::vector<DESLN> g_table;
std::string g_answers;
std::vector<t_stat_bd> g_stats;

void make_lines() {
  g_table.assign(kLines + 2, DESLN{});
  g_answers.assign(size_t(kLines + 2) * 21, '&');
  g_stats.assign(kLines + 2, t_stat_bd{});
  TABLIN = g_table.data();
  QLINES = kLines;
  QLINES_TOTAL = kLines + 2;
  for (int i = 0; i < kLines + 2; ++i) {
    TABLIN[i].auto_ans = &g_answers[size_t(i) * 21];
    clear_desc_line(i);
    TABLIN[i].stat_ln = &g_stats[size_t(i)];
  }
}

// The start-up's steps of the store on the seam in use; empty when it
// started.
std::string start_store(int cont_expected) {
  F_A_ANSWER = F_NOTES = -1;
  for (int i = 0; i < QLINES_TOTAL; ++i) {
    clear_desc_line(i);
    TABLIN[i].pParProt = nullptr;
  }
  TR_SOOB_QUE = TR_SOOB_MOD = TR_SOOB_TRAN = TR_SOOB_BAD = 0;
  if (route_start() != 0) return "the directions did not load";
  const int c = cont_start_0();
  if (c != cont_expected) return "the context file's start gave " + std::to_string(c);
  if (cont_start() != 0) return "the context did not start";
  const int t = tarx_start();
  if (t != 0) return "tarx_start gave " + std::to_string(t);
  NLINES_TIME = kLines;
  NLINES_FON = kLines + 1;
  return "";
}

void stop_store() {
  store_reset();
  ZUV_closeall();
  F_A_ANSWER = F_NOTES = -1;
}

// The workload of one line process of direction 20 (line 20).
void workload(int steps, unsigned seed, History& h) {
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  Wire& line = g_line;
  TABLIN[20].state_line = S_PB;
  // Telegrams stored whose answer has not left yet (another line's storing
  // and the clock may come first).
  std::vector<uint32_t> unanswered;
  for (int k = 0; k < steps; ++k) {
    ++h.event;
    if (!unanswered.empty() && pick(3) == 0) {
      line.say("ACCEPTED", [&h, u = unanswered] { h.stored.insert(u.begin(), u.end()); });
      unanswered.clear();
    }
    const int op = pick(100);
    if (op < 45) {
      // A telegram comes in; its acceptance is answered.
      const int prt = pick(10) == 0 ? 0 : 1 + pick(4);
      const int32_t ind = pick(3) == 0 ? 123110 : 200001;
      std::string t = "ZCZC " + std::to_string(h.event) + " ";
      t += std::string(size_t(pick(900)), char('A' + pick(26)));
      t_pascom p{};
      p.route = uint16_t(ind / 1000);
      p.index = uint16_t(ind % 1000);
      p.prt = uint8_t(prt);
      p.ctg = 4;
      p.size = uint16_t(t.size());
      p.type_net = net_KC;
      p.nline = -1;
      p.rc_time = zuv_now();
      const uint32_t unic = UNIC_COMM;
      h.text[unic] = t;
      if (c_creat(&p, t.c_str())) {
        if (pick(3) == 0) {
          unanswered.push_back(p.unic);
        } else {
          line.say("ACCEPTED", [&h, u = p.unic] { h.stored.insert(u); });
        }
      }
    } else if (op < 70) {
      // Given, sent, confirmed, and the confirmation acknowledged.
      t_pascom* c = pick(2) ? c_give_r() : nullptr;
      if (!c) c = c_give();
      if (!c) continue;
      const uint32_t unic = c->unic;
      if (!c_give_t(c)) {
        c_back(c, 0);
        continue;
      }
      line.say("TEXT");
      if (c_destroy(c)) line.say("+", [&h, unic] { h.confirmed.insert(unic); });
    } else if (op < 78) {
      if (t_pascom* c = c_give()) c_back(c, 1);
    } else if (op < 85) {
      // The operator deletes a waiting telegram.
      const int napr = pick(2) ? 20 : 31;
      for (int prt = 0; prt < 5; ++prt)
        if (c_give_comm(napr, 0, prt) > 0) {
          const uint32_t s = CAT[napr].COMM[prt];
          h.gone[QUE[s].unic] = h.event;
          c_delete(c_give_arx(s));
          break;
        }
    } else if (op < 92) {
      // The archive takes the oldest sent telegram.
      if (c_give_comm(20, 2, 0) > 0) {
        const uint32_t s = CAT[20].COMM[10];
        h.gone[QUE[s].unic] = h.event;
        c_destroy_arx(c_give_arx(s));
      }
    } else {
      // One of the clock's periodic flushes.
      const int16_t fd[4] = {F_SYS, F_COMM, F_PASP, F_QUE};
      ZUV_flush(fd[pick(4)]);
    }
    if (pick(4) == 0) pass_turn();
  }
  while (plat::output_waiting()) pass_turn();
}

// Starts the store on one state after a cut and checks the promises.
std::string check_after_cut(const Snap& s, const History& h, const std::map<std::string, std::string>& base,
                            long* checked) {
  auto img = std::make_unique<plat::MemFileIo>();
  img->mkdir("STAT");
  for (auto& [name, data] : base) put_file(*img, name, data);
  for (int i = 0; i < 4; ++i) put_file(*img, g_names[i], s.files[i]);
  plat::set_fileio(img.get());
  std::string bad = start_store(0);
  if (!bad.empty()) {
    stop_store();
    plat::set_fileio(nullptr);
    return bad;
  }
  auto fail = [&](const std::string& what) {
    if (bad.size() < 2000) bad += what + "\n";
  };
  const std::string own = check_store();
  if (!own.empty()) fail("the store's account: " + own);
  std::map<uint32_t, uint32_t> present;  // unic -> slot
  uint32_t top = 0;
  for (uint32_t slot = 1; slot < uint32_t(EMK_TARX); ++slot) {
    const SQUE& q = QUE[slot];
    if (q.nom_napr == -1) continue;
    ++*checked;
    const auto it = h.text.find(q.unic);
    if (it == h.text.end()) {
      fail("slot " + std::to_string(slot) + " holds unique number " + std::to_string(q.unic) + ", never stored");
      continue;
    }
    if (!present.emplace(q.unic, slot).second) fail("unique number " + std::to_string(q.unic) + " twice");
    top = std::max(top, q.unic);
    t_pascom p{};
    pasp_read(&p, slot, F_PASP);
    std::string back(p.size, '\0');
    if (p.size != it->second.size() || !pasp_read_inf(slot, back.data(), p.size, F_COMM) || back != it->second)
      fail("unique number " + std::to_string(q.unic) + ": its text is not the one stored");
  }
  if (top >= UNIC_COMM) fail("the next unique number " + std::to_string(UNIC_COMM) + " is not past the stored ones");
  for (uint32_t u : s.stored) {
    auto g = h.gone.find(u);
    if (g != h.gone.end() && g->second <= s.event) continue;
    if (!present.count(u)) fail("accepted telegram " + std::to_string(u) + " lost");
  }
  for (uint32_t u : s.confirmed) {
    auto p = present.find(u);
    if (p != present.end() && QUE[p->second].nom_que != 2)
      fail("confirmed telegram " + std::to_string(u) + " waits to be sent again");
  }
  stop_store();
  plat::set_fileio(nullptr);
  return bad;
}

}  // namespace

CrashReport power_cut_sweep(int steps, unsigned seed, int stride, bool writeback) {
  CrashReport r;
  plat::settings_clear();
  plat::settings_set("drives", "C", ".");
  plat::dos_chdir("C:\\");
  plat::key_reset();
  plat::key_esc_when_empty(true);  // a question would be answered no
  plat::use_sim_clock(plat::WallTime{2026, 12, 21, 10, 0, 0, 0});
  time_read_dos();
  const auto base = config_files();
  plat::MemFileIo mem;
  mem.mkdir("STAT");
  for (auto& [name, data] : base) put_file(mem, name, data);
  History h;
  Cutter io(mem, h, writeback, seed);
  plat::set_fileio(&io);
  isRESERV = 0;
  isUnderLAN = 0;
  START_ZUV = 1;
  P_LINE = 0;
  std::string bad;
  if (start_file_s() != 0) bad = "the configuration list did not load";
  make_lines();
  if (bad.empty()) bad = start_store(2);
  find_names();
  if (!bad.empty()) {
    r.failures = bad;
    stop_store();
    plat::set_fileio(nullptr);
    return r;
  }
  io.on = true;
  run_in_slots(QLINES_TOTAL, {{20, [&] { workload(steps, seed, h); }}});
  io.on = false;
  stop_store();
  r.positions = io.positions;
  for (size_t i = 0; i < io.snaps.size(); i += size_t(stride > 0 ? stride : 1)) {
    std::string f = check_after_cut(io.snaps[i], h, base, &r.telegrams);
    ++r.restarts;
    if (!f.empty() && r.failures.size() < 6000)
      r.failures += "cut " + std::to_string(i) + " (event " + std::to_string(io.snaps[i].event) + "): " + f;
  }
  plat::set_fileio(nullptr);
  plat::settings_clear();
  plat::key_reset();
  plat::use_real_clock();
  TABLIN = nullptr;
  TB_NAPR = nullptr;
  QLINES = QLINES_TOTAL = 0;
  return r;
}

}  // namespace zuvtest
