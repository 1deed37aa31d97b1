// Two whole centres joined trunk to trunk, as scripts/two-centres.sh runs
// them (the same maker lays out both data directories): centre 100 (the
// demo) and centre 200, each the real program in a process of its own with
// its boards on the emulator, the trunk lines 4 and 5 of the first calling
// out to the same channels of the second. Both run on the fast clock, the
// host's clock run kRate times faster from one origin, so that they keep
// the protocol's timing between them (what the simulated clock of one
// process cannot) and a restoration of minutes takes seconds. This test is
// the offices: raw far ends on loopback TCP type a telegram at office 1 of
// centre 100 (line 2) and read what office 1 of centre 200 (line 2) is
// sent: the first telegram with both centres running; the second while
// centre 200 is killed with SIGKILL in the middle of its reception and
// started again on its data (centre 100 takes it back on the break and
// sends it afresh once the trunk has restored); the third with centre 200
// killed once it has stored it, before its office has it (it goes to the
// office from the store after the restart, and the trunk's counters agree,
// so nothing is repeated). A probe in each centre writes what the test
// cannot hear (line states and counters, the queues, the delivered text)
// to a file on every tick where it changed.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "kernel/kernel.h"
#include "office/put.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/pump.h"
#include "store/passport.h"
#include "store/store.h"
#include "support/centre.h"
#include "support/ports.h"
#include "support/telegraph.h"
#include "tables/desln.h"
#include "telegram/edit.h"
#include "trunk/mag.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 20;
constexpr int OFFICE = 2, OFFICE_NAPR = 11, TRUNK_NAPR = 12;
constexpr int TRUNKS[2] = {4, 5};

using Seen = std::map<std::string, std::string>;

std::string hex(const std::string& s) {
  static const char* d = "0123456789abcdef";
  std::string h;
  for (unsigned char c : s) {
    h += d[c >> 4];
    h += d[c & 15];
  }
  return h;
}

std::string unhex(const std::string& h) {
  std::string s;
  for (size_t i = 0; i + 1 < h.size(); i += 2) s += char(std::stoi(h.substr(i, 2), nullptr, 16));
  return s;
}

// ---------------------------------------------------------------- in a centre

std::string g_probe_path;
std::string g_probe_last;

// What the test reads of the centre: one "key=value" a line.
void probe() {
  if (START_ZUV || !TABLIN) return;
  std::ostringstream o;
  o << "up=1\n";
  auto line = [&](const char* name, int ln) {
    const DESLN& d = TABLIN[ln];
    o << name << ".state=" << int(d.state_line) << "\n"
      << name << ".rc=" << d.count_rc << "\n"
      << name << ".tr=" << d.count_tr << "\n";
  };
  line("office", OFFICE);
  int receiving = 0, rc = 0, tr = 0, working = 0;
  for (int ln : TRUNKS) {
    line(ln == TRUNKS[0] ? "trunk4" : "trunk5", ln);
    const t_loclnm* m = mag_loc(ln);
    if (m && m->state_p == 10) receiving = 1;
    rc += TABLIN[ln].count_rc;
    tr += TABLIN[ln].count_tr;
    working += TABLIN[ln].state_line == S_PB;
  }
  o << "trunks.receiving=" << receiving << "\ntrunks.rc=" << rc << "\ntrunks.tr=" << tr
    << "\ntrunks.working=" << working << "\n";
  for (int napr : {OFFICE_NAPR, TRUNK_NAPR}) {
    const SCAT* c = cat_yk(napr);
    if (!c) continue;
    uint32_t waiting = 0;
    for (int p = 0; p < 10; ++p) waiting += c->KCOMM[p];
    o << "q" << napr << ".waiting=" << waiting << "\nq" << napr << ".sent=" << c->KCOMM[10] << "\n";
    // The newest telegram sent to the office, as the store keeps it.
    if (napr == OFFICE_NAPR && c->KCOMM[10] > 0) {
      const uint32_t slot = c->COMME[10];
      t_pascom p{};
      if (pasp_read(&p, slot, F_PASP) == 1) {
        std::string text(p.size, 0);
        inf_read(slot, QUE[slot].text_bl, text.data(), p.size, F_COMM);
        o << "last.unic=" << p.unic << "\nlast.status=" << p.status << "\nlast.text=" << hex(text) << "\n";
      }
    }
  }
  const std::string now = o.str();
  if (now == g_probe_last) return;
  g_probe_last = now;
  {
    std::ofstream(g_probe_path + ".new") << now;
  }
  std::rename((g_probe_path + ".new").c_str(), g_probe_path.c_str());
}

// ---------------------------------------------------------------- the test

Seen read_probe(const std::string& path) {
  Seen m;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) {
    const size_t eq = l.find('=');
    if (eq != std::string::npos) m[l.substr(0, eq)] = l.substr(eq + 1);
  }
  return m;
}

struct Centre {
  zuvtest::CentreOptions o;
  zuvtest::CentreRun run;
  std::string probe;
  int base = 0;

  void start() {
    fs::remove(probe);
    run = zuvtest::start_centre(o);
  }
  Seen seen() const { return read_probe(probe); }
  std::string output() const {
    std::ifstream in(run.top + "/output.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

int num(const Seen& s, const std::string& key) { return s.count(key) ? std::atoi(s.at(key).c_str()) : -1; }

// An office far end: dials its line, opens the link once the centre has
// answered the call, reads what the centre sends it.
struct Office {
  zuvtest::FarEnd far;
  zuvtest::Reg reg = zuvtest::Reg::none;
  std::string heard;  // printed text (UTF-8)

  bool open(int port, const Centre& c, int received) {
    if (!zuvtest::wait_for([&] { return far.dial(port, false); }, 10)) return false;
    if (!zuvtest::wait_for([&] { return far.heard().find(zuvtest::RAW_ANSWERED) != std::string::npos; }, 10)) return false;
    reg = zuvtest::Reg::none;
    char vash[64];
    std::snprintf(vash, sizeof vash, "ЗЦЗЦ КС ВАШ %03d=%03d НННН  ", received, received);
    far.send(zuvtest::codes_of(vash));
    return zuvtest::wait_for([&] { return num(c.seen(), "office.state") == S_PB; }, 10);
  }
  void listen() { heard += zuvtest::text_of(far.take(), reg); }
};

// What the office of the second centre is sent for the telegram it holds
// in queue 2: the preamble's blanks and line ends, the office's header
// with its channel number, the destination and the passages (2: the
// trunk's reception counted the second centre), the stored text without
// its first line, and the closing line with the unique number.
std::string as_formed(const Seen& s, int channel) {
  const std::string text = unhex(s.count("last.text") ? s.at("last.text") : "");
  // The office gets the text edited for its teleprinter (marked as a
  // repeat when the store gave it back as one), whose figures-register Ч
  // the tests' teleprinter prints as 4.
  std::string body = text.substr(text.find('\n') + 1), plain;
  t_pascom p{};
  p.status = uint16_t(s.count("last.status") ? std::atoi(s.at("last.status").c_str()) : 0);
  size_edit_comm(body.data());
  for (char ch : edit_odp(body.c_str(), &p, 5120))
    if (uint8_t(ch) < 0xF8 || uint8_t(ch) > 0xFA) plain += ch == "Ч"_866[0] ? '4' : ch;
  char head[64];
  std::snprintf(head, sizeof head, "  \r\n\n\r\nЗЦЗЦ %03d П200 101 2\r\n", channel);
  char unic[16];
  std::snprintf(unic, sizeof unic, "%08u ", unsigned(std::strtoul(s.at("last.unic").c_str(), nullptr, 10)));
  return head + cp866::to_utf8(plain) + unic;
}

size_t count_of(const std::string& hay, const std::string& needle) {
  size_t n = 0;
  for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

// The text the second centre stored, without register shifts (UTF-8),
// behind its first line (the trunk's header): the first centre's
// acceptance in brackets (its centre, the office's acceptance point, its
// incoming number, time and date), then the text as the office typed it.
void expect_stored(const Seen& s, int incoming, const std::string& typed) {
  const std::string text = unhex(s.count("last.text") ? s.at("last.text") : "");
  std::string plain;
  for (char ch : text.substr(text.find('\n') + 1))
    if (uint8_t(ch) < 0xF8 || uint8_t(ch) > 0xFA) plain += ch;
  const std::string got = cp866::to_utf8(plain);
  char acceptance[32];
  std::snprintf(acceptance, sizeof acceptance, "(100 100011/01 %04d ", incoming);
  EXPECT_EQ(got.rfind(acceptance, 0), 0u) << got;
  std::string crlf;
  for (char c : typed) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_TRUE(got.size() > crlf.size() && got.compare(got.size() - crlf.size(), crlf.size(), crlf) == 0)
      << "the text as typed:\n" << got;
}

TEST(TwoCentres, TelegramsCrossTheTrunkAndAKillOfTheReceivingCentreLosesNone) {
  char tmpl[] = "/tmp/zuv-two-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string run = tmpl;
  const int base = zuvtest::free_tcp_ports(48);
  const std::string make = std::string(ZUV_SOURCE_DIR) + "/scripts/lay-out-two-centres.sh " + run + " " +
                           std::to_string(base) + " " + std::to_string(base + 24);
  ASSERT_EQ(std::system(make.c_str()), 0);

  // One time base for both centres.
  const int64_t origin = int64_t(time(nullptr));
  Centre a, b;
  for (Centre* c : {&a, &b}) {
    const bool first = c == &a;
    c->base = first ? base : base + 24;
    c->probe = run + (first ? "/probe100.txt" : "/probe200.txt");
    c->o.dir = run + (first ? "/100" : "/200");
    c->o.timeout_s = 90;
    c->o.env = {{"ZUV_DRIVES_D", ZUV_SOURCE_DIR "/data"}, {"ZUV_EMULATOR_FAR", "raw"}};
    zuvtest::on_fast_clock(c->o, kRate, origin);
    const std::string path = c->probe;
    c->o.in_centre = [path] {
      g_probe_path = path;
      plat::on_tick(probe);
    };
  }
  b.start();
  a.start();
  auto both_working = [&] {
    return num(a.seen(), "trunks.working") == 2 && num(b.seen(), "trunks.working") == 2;
  };
  ASSERT_TRUE(zuvtest::wait_for(both_working, 30)) << "the trunks restore\n" << a.output() << b.output();

  Office one, two;
  ASSERT_TRUE(one.open(a.base + OFFICE, a, 0)) << "office of centre 100";
  ASSERT_TRUE(two.open(b.base + OFFICE, b, 0)) << "office of centre 200";
  two.far.take();

  // A telegram from office to office across the trunk.
  const std::string body1 = "МОСКВА ПЕТРОВУ=\nТЕКСТ ИЗ ЦЕНТРА В ЦЕНТР=\nИВАНОВ\n";
  one.far.send(zuvtest::codes_of("ЗЦЗЦ 001 П 200101\n" + body1 + "НННН  "));
  ASSERT_TRUE(zuvtest::wait_for([&] { return num(b.seen(), "q11.sent") == 1 && num(a.seen(), "q12.sent") == 1; }, 20))
      << "delivered at the second centre and confirmed at the first";
  ASSERT_TRUE(zuvtest::wait_for(
      [&] {
        two.listen();
        return two.heard.find(as_formed(b.seen(), 1)) != std::string::npos;
      },
      5))
      << "as formed:\n" << as_formed(b.seen(), 1) << "\nheard:\n" << two.heard;
  {
    const Seen sa = a.seen(), sb = b.seen();
    expect_stored(sb, 1, body1 + "НННН  ");
    EXPECT_EQ(num(sa, "office.rc"), 1) << "the first centre counts it in";
    EXPECT_EQ(num(sa, "trunks.tr"), 1) << "and out on its trunk";
    EXPECT_EQ(num(sa, "q12.waiting"), 0);
    EXPECT_EQ(num(sb, "trunks.rc"), 1) << "the second counts it in on its trunk";
    EXPECT_EQ(num(sb, "office.tr"), 1) << "and out to its office";
  }

  // The second while the receiving centre dies in the middle of it.
  std::string body2;
  for (int i = 0; i < 8; ++i) body2 += "ДЛИННЫЙ ТЕКСТ СТРОКА " + std::to_string(i) + "=\n";
  one.far.send(zuvtest::codes_of("ЗЦЗЦ 002 П 200101\n" + body2 + "НННН  "));
  ASSERT_TRUE(zuvtest::wait_for([&] { return num(b.seen(), "trunks.receiving") == 1; }, 20)) << "the second centre takes it in";
  const zuvtest::CentreResult killed = zuvtest::end_centre(b.run, b.o, SIGKILL);
  EXPECT_EQ(killed.status, -1) << "killed";
  two.listen();
  two.far.hang_up();
  const std::string before = two.heard;
  EXPECT_EQ(count_of(before, "ДЛИННЫЙ ТЕКСТ СТРОКА 7"), 0u) << "not delivered before the kill";
  ASSERT_TRUE(zuvtest::wait_for([&] { return num(a.seen(), "trunks.working") < 2; }, 10)) << "the first centre sees the break";

  b.start();
  ASSERT_TRUE(zuvtest::wait_for(both_working, 30)) << "the trunks restore after the restart\n" << b.output();
  ASSERT_TRUE(two.open(b.base + OFFICE, b, 1)) << "office of centre 200 after its restart";
  ASSERT_TRUE(zuvtest::wait_for([&] { return num(b.seen(), "q11.sent") == 2 && num(a.seen(), "q12.sent") == 2; }, 20))
      << "delivered after the restart and confirmed\n" << b.output();
  ASSERT_TRUE(zuvtest::wait_for(
      [&] {
        two.listen();
        return two.heard.find(as_formed(b.seen(), 2)) != std::string::npos;
      },
      5))
      << "as formed:\n" << as_formed(b.seen(), 2) << "\nheard:\n" << two.heard.substr(before.size());
  {
    const Seen sa = a.seen(), sb = b.seen();
    expect_stored(sb, 2, body2 + "НННН  ");
    EXPECT_EQ(count_of(two.heard, "ДЛИННЫЙ ТЕКСТ СТРОКА 7"), 1u) << "delivered once";
    EXPECT_EQ(two.heard.find("ВТОРИ"), std::string::npos) << "sent afresh, not as a repeat: neither side had counted it";
    EXPECT_EQ(num(sa, "trunks.tr"), 2);
    EXPECT_EQ(num(sb, "trunks.rc"), 2);
    EXPECT_EQ(num(sb, "office.tr"), 2);
  }

  // The third dies once it has stored the telegram, before its office has it.
  const size_t heard2 = two.heard.size();
  one.far.send(zuvtest::codes_of("ЗЦЗЦ 003 П 200101\nТРЕТЬЯ ТЕЛЕГРАММА=\nНННН  "));
  ASSERT_TRUE(zuvtest::wait_for([&] { return num(b.seen(), "trunks.rc") == 3; }, 20)) << "the second centre stores it";
  zuvtest::end_centre(b.run, b.o, SIGKILL);
  two.listen();
  two.far.hang_up();
  ASSERT_TRUE(zuvtest::wait_for([&] { return num(a.seen(), "trunks.working") < 2; }, 10));
  b.start();
  ASSERT_TRUE(zuvtest::wait_for(both_working, 30)) << "the trunks restore after the restart\n" << b.output();
  ASSERT_TRUE(two.open(b.base + OFFICE, b, 2));
  ASSERT_TRUE(zuvtest::wait_for(
      [&] {
        two.listen();
        return num(b.seen(), "q11.sent") == 3 && two.heard.find(as_formed(b.seen(), 3), heard2) != std::string::npos;
      },
      20))
      << "delivered from the store after the restart\nas formed:\n" << as_formed(b.seen(), 3) << "\nheard:\n"
      << two.heard.substr(heard2);
  {
    const Seen sa = a.seen(), sb = b.seen();
    expect_stored(sb, 3, "ТРЕТЬЯ ТЕЛЕГРАММА=\nНННН  ");
    EXPECT_EQ(count_of(two.heard, "ТРЕТЬЯ ТЕЛЕГРАММА"), 1u) << "the counter was kept with the telegram: no repeat";
    EXPECT_EQ(num(sa, "trunks.tr"), 3);
    EXPECT_EQ(num(sb, "trunks.rc"), 3);
    EXPECT_EQ(num(sa, "q12.sent"), 3);
  }

  for (Centre* c : {&a, &b}) {
    const zuvtest::CentreResult r = zuvtest::end_centre(c->run, c->o, SIGTERM);
    EXPECT_EQ(r.status, 0) << r.output;
  }
  if (!HasFailure()) fs::remove_all(run);
  else std::fprintf(stderr, "the centres' directories are kept: %s\n", run.c_str());
}

}  // namespace
