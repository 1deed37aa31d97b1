// Two whole centres joined by a LAN link, as scripts/two-centres.sh --lan
// runs them (scripts/lay-out-two-centres-lan.sh lays out both): centre 100
// and centre 200, each the real program in a process of its own on the
// fast clock, started with -ND, their network drivers on loopback UDP. A
// telegram typed at office 1 of centre 100 to index 200101 leaves on the
// LAN sending line, is stored by centre 200's LAN receiving line and is
// printed at office 1 of centre 200. A probe in each centre writes its line
// states and counters to a file on every tick where they changed.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "kernel/kernel.h"
#include "platform/pump.h"
#include "store/store.h"
#include "support/centre.h"
#include "support/ports.h"
#include "support/telegraph.h"
#include "tables/desln.h"

namespace fs = std::filesystem;

namespace {

constexpr int OFFICE = 2, LNO = 4, LNI = 5, OFFICE_NAPR = 11, LNO_NAPR = 18;

std::string g_probe;
std::string g_last;

void probe() {
  if (START_ZUV || !TABLIN) return;
  std::ostringstream o;
  for (int l : {OFFICE, LNO, LNI})
    o << "line" << l << ".state=" << int(TABLIN[l].state_line) << "\nline" << l << ".rc=" << TABLIN[l].count_rc
      << "\nline" << l << ".tr=" << TABLIN[l].count_tr << "\n";
  for (int napr : {OFFICE_NAPR, LNO_NAPR})
    if (const SCAT* c = cat_yk(napr)) o << "q" << napr << ".sent=" << c->KCOMM[10] << "\n";
  const std::string now = o.str();
  if (now == g_last) return;
  g_last = now;
  std::ofstream(g_probe + ".new") << now;
  std::rename((g_probe + ".new").c_str(), g_probe.c_str());
}

std::map<std::string, int> read_probe(const std::string& path) {
  std::map<std::string, int> m;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) {
    const size_t eq = l.find('=');
    if (eq != std::string::npos) m[l.substr(0, eq)] = std::atoi(l.c_str() + eq + 1);
  }
  return m;
}

struct Centre {
  zuvtest::CentreOptions o;
  zuvtest::CentreRun run;
  std::string probe;
  int base = 0;
  int seen(const std::string& key) const {
    const auto m = read_probe(probe);
    return m.count(key) ? m.at(key) : -1;
  }
  std::string output() const {
    std::ifstream in(run.top + "/output.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST(LanTwoCentres, ATelegramCrossesTheLanLinkFromOfficeToOffice) {
  char tmpl[] = "/tmp/zuv-lan-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string run = tmpl;
  const int base = zuvtest::free_tcp_ports(48);
  const std::string make = std::string(ZUV_SOURCE_DIR) + "/scripts/lay-out-two-centres-lan.sh " + run + " " +
                           std::to_string(base) + " " + std::to_string(base + 24);
  ASSERT_EQ(std::system(make.c_str()), 0);
  const int64_t origin = int64_t(time(nullptr));
  Centre a, b;
  for (Centre* c : {&a, &b}) {
    const bool first = c == &a;
    c->base = first ? base : base + 24;
    c->probe = run + (first ? "/probe100.txt" : "/probe200.txt");
    c->o.dir = run + (first ? "/100" : "/200");
    c->o.args = {"-ND"};
    c->o.timeout_s = 90;
    c->o.env = {{"ZUV_DRIVES_D", ZUV_SOURCE_DIR "/data"}, {"ZUV_EMULATOR_FAR", "raw"}};
    // A centre on the LAN asks at the end of its start-up whether to wait
    // for a reserve: there is none.
    c->o.later = {{[] { return zuvtest::screen_text().find("Ждем старта Резерва") != std::string::npos; },
                   {zuvtest::ch('n')}}};
    zuvtest::on_fast_clock(c->o, 20, origin);
    const std::string path = c->probe;
    c->o.in_centre = [path] {
      g_probe = path;
      plat::on_tick(probe);
    };
  }
  for (Centre* c : {&b, &a}) {
    fs::remove(c->probe);
    c->run = zuvtest::start_centre(c->o);
  }
  auto linked = [&] {
    for (Centre* c : {&a, &b})
      if (c->seen("line4.state") != S_PB || c->seen("line5.state") != S_PB) return false;
    return true;
  };
  EXPECT_TRUE(zuvtest::wait_for(linked, 30)) << "both LAN links work\n" << a.output() << b.output() << "\nprobe a:\n"
                                             << std::ifstream(a.probe).rdbuf() << "\nprobe b:\n" << std::ifstream(b.probe).rdbuf();

  // Each office opens its link once the centre has answered its call.
  zuvtest::FarEnd one, two;
  for (auto [far, c] : {std::pair{&one, &a}, std::pair{&two, &b}}) {
    ASSERT_TRUE(zuvtest::wait_for([&] { return far->dial(c->base + OFFICE, false); }, 10));
    ASSERT_TRUE(zuvtest::wait_for([&] { return far->heard().find(zuvtest::RAW_ANSWERED) != std::string::npos; }, 10));
    far->send(zuvtest::codes_of("ЗЦЗЦ КС ВАШ 000=000 НННН  "));
    ASSERT_TRUE(zuvtest::wait_for([&] { return c->seen("line2.state") == S_PB; }, 10)) << "office link";
  }
  two.take();
  one.send(zuvtest::codes_of("ЗЦЗЦ 001 П 200101\nМОСКВА ПЕТРОВУ=\nТЕКСТ ПО СЕТИ=\nИВАНОВ\nНННН  "));
  zuvtest::Reg reg = zuvtest::Reg::none;
  std::string heard;
  const bool printed = zuvtest::wait_for(
      [&] {
        heard += zuvtest::text_of(two.take(), reg);
        return heard.find("ИВАНОВ") != std::string::npos;
      },
      30);
  EXPECT_TRUE(printed) << heard << "\n" << a.output() << b.output();
  EXPECT_NE(heard.find("ЗЦЗЦ 001 П200 101"), std::string::npos) << heard;
  EXPECT_NE(heard.find("ТЕКСТ ПО СЕТИ="), std::string::npos) << heard;
  EXPECT_EQ(a.seen("line4.tr"), 1) << "sent on centre 100's LAN sending line";
  EXPECT_EQ(a.seen("q18.sent"), 1);
  EXPECT_EQ(b.seen("line5.rc"), 1) << "taken on centre 200's LAN receiving line";
  EXPECT_TRUE(zuvtest::wait_for([&] { return b.seen("q11.sent") == 1; }, 10)) << "and confirmed by its office";
  for (Centre* c : {&a, &b}) zuvtest::end_centre(c->run, c->o, SIGTERM);
  fs::remove_all(run);
}

}  // namespace
