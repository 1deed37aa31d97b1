// End to end as an operator would: the demo centre run whole; office 1
// sends a telegram to office 2, and once it is delivered (queue 2) the
// operator opens the archive window (Alt-F2), prepares the current file on
// drive C (F7), sets today's interval (F4), dumps it (F2) and opens the
// file's records (Enter): the telegram is in the long-term archive with its
// text and marked archived, and the records window lists it.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "kernel/timers.h"
#include "platform/cp866.h"
#include "platform/keyboard.h"
#include "platform/pump.h"
#include "platform/screen.h"
#include "store/store.h"
#include "support/centre.h"
#include "support/ports.h"
#include "support/report.h"
#include "support/telegraph.h"
#include "tables/desln.h"

namespace {

constexpr int FIRST = 2, SECOND = 8, NAPR2 = 14;

struct Operator {
  int base = 0;
  std::string report_path;
  zuvtest::FarEnd one, two;
  int phase = 0, ticks = 0;
  std::vector<zuvtest::Key> keys;
  std::map<std::string, std::string> seen;

  void after(int n, int next) {
    if (++ticks >= n) {
      ticks = 0;
      phase = next;
    }
  }
  void type(const std::vector<zuvtest::Key>& k) { keys.insert(keys.end(), k.begin(), k.end()); }
  void type(const char* s) {
    for (; *s; ++s) keys.push_back(zuvtest::ch(*s));
  }
  // One key every few ticks, as a person types.
  bool typing() {
    if (keys.empty()) return false;
    if (++ticks % 5 == 0) {
      plat::key_inject(keys.front().scan, keys.front().code, keys.front().shift);
      keys.erase(keys.begin());
    }
    return true;
  }
  uint32_t sent_slot() {
    const SCAT* c = cat_yk(NAPR2);
    return c && c->KCOMM[10] > 0 ? c->COMM[10] : NO_SLOT;
  }
  void step() {
    two.take();
    switch (phase) {
      case 0:
        if (!START_ZUV && TABLIN && TABLIN[FIRST].loc_ln && TABLIN[SECOND].loc_ln) after(40, 1);
        break;
      case 1:
        seen["dialled"] = one.dial(base + FIRST) && two.dial(base + SECOND) ? "yes" : "no";
        phase = 2;
        break;
      case 2:
        after(20, 3);
        if (phase == 3) {
          one.send(zuvtest::codes_of("ЗЦЗЦ КС ВАШ 000=000 НННН  "));
          two.send(zuvtest::codes_of("ЗЦЗЦ КС ВАШ 000=000 НННН  "));
        }
        break;
      case 3:
        after(60, 4);
        if (phase == 4) one.send(zuvtest::codes_of("ЗЦЗЦ 001 П 100201\nТЕКСТ ДЛЯ АРХИВА\nНННН  "));
        break;
      case 4:
        if (sent_slot() != NO_SLOT || ++ticks > 30000) {
          ticks = 0;
          phase = 5;
          char date[24];
          std::snprintf(date, sizeof date, "%02d.%02d.%04d", TEK_DAT.da_day, TEK_DAT.da_mon, TEK_DAT.da_year);
          type({zuvtest::alt_f(2), zuvtest::fkey(7), zuvtest::ch('C'), zuvtest::enter(), zuvtest::ch('Y'),
                zuvtest::fkey(4)});
          type(date);
          type({zuvtest::enter()});
          type(date);
          type({zuvtest::enter(), zuvtest::fkey(2), zuvtest::ch('Y')});
        }
        break;
      case 5:
        if (typing()) break;
        after(100, 6);
        if (phase == 6) {
          look();
          type({zuvtest::Key{72, 0, 0}, zuvtest::enter()});  // up to file 0, its records
        }
        break;
      case 6:
        if (typing()) break;
        after(100, 7);
        if (phase == 7) {
          seen["records row"] = plat::screen_row_utf8(6);
          seen["records title"] = plat::screen_row_utf8(3);
          zuvtest::write_report(report_path, seen);
          zuvtest::inject_exit();
        }
        break;
      default:
        break;
    }
  }
  void look() {
    const uint32_t slot = sent_slot();
    seen["marked"] = slot != NO_SLOT && QUE[slot].pr_arx ? "yes" : "no";
    DarxFile f;
    if (!darx_open(0, &f)) return;
    seen["entries"] = std::to_string(darx_entries(f));
    S_CATFLOP c{};
    char text[5120];
    if (darx_entry(f, 0, &c) && darx_read_rec(f.data, c.yk, nullptr, &c, text, sizeof text) == DARX_OK) {
      seen["text has"] = std::string(text).find("ТЕКСТ ДЛЯ АРХИВА"_866) != std::string::npos ? "yes" : "no";
      seen["unic"] = std::to_string(c.unic);
      seen["queue unic"] = slot != NO_SLOT ? std::to_string(QUE[slot].unic) : "none";
    }
    darx_close(&f);
  }
};

Operator g_op;

TEST(ArchiveEndToEnd, ADeliveredTelegramIsDumpedByTheOperatorAndListedInItsFile) {
  zuvtest::CentreOptions o = zuvtest::demo_centre();
  const int base = zuvtest::free_tcp_ports(24);
  o.env.push_back({"ZUV_EMULATOR_PORT_BASE", std::to_string(base)});
  o.env.push_back({"ZUV_EMULATOR_FAR", "raw"});
  char tmpl[] = "/tmp/zuv_darx_e2e_XXXXXX";
  const std::string report = std::string(mkdtemp(tmpl)) + "/report.txt";
  o.in_centre = [&] {
    g_op.base = base;
    g_op.report_path = report;
    plat::on_tick([] { g_op.step(); });
  };
  o.timeout_s = 120;
  const zuvtest::CentreResult r = zuvtest::run_centre(o);
  EXPECT_FALSE(r.timed_out) << r.screen;
  auto seen = zuvtest::read_report(report);
  std::remove(report.c_str());
  EXPECT_EQ(seen["dialled"], "yes");
  EXPECT_EQ(seen["entries"], "1") << r.screen;
  EXPECT_EQ(seen["text has"], "yes");
  EXPECT_EQ(seen["unic"], seen["queue unic"]);
  EXPECT_EQ(seen["marked"], "yes");
  EXPECT_NE(seen["records title"].find("Каталог флоппи диска 000 (00001 телеграмм)"), std::string::npos)
      << seen["records title"];
  EXPECT_NE(seen["records row"].find("00000  " + std::string(8 - seen["unic"].size(), '0') + seen["unic"]),
            std::string::npos)
      << seen["records row"];
}

}  // namespace
