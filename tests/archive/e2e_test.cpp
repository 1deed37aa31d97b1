// End to end as an operator would: the demo centre run whole; office 1
// sends a telegram to office 2, and once it is delivered (queue 2) the
// operator opens the archive window (Alt-F2), prepares the current file on
// drive C (F7), sets today's interval (F4), dumps it (F2) and opens the
// file's records (Enter): the telegram is in the long-term archive with its
// text and marked archived, and the records window lists it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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
  // The centre up, both offices dialled and greeted (stages 0 to 2).
  void opening() {
    if (phase == 0) {
      if (!START_ZUV && TABLIN && TABLIN[FIRST].loc_ln && TABLIN[SECOND].loc_ln) after(40, 1);
    } else if (phase == 1) {
      seen["dialled"] = one.dial(base + FIRST) && two.dial(base + SECOND) ? "yes" : "no";
      phase = 2;
    } else {
      after(20, 3);
      if (phase == 3) {
        one.send(zuvtest::codes_of("ЗЦЗЦ КС ВАШ 000=000 НННН  "));
        two.send(zuvtest::codes_of("ЗЦЗЦ КС ВАШ 000=000 НННН  "));
      }
    }
  }
  uint32_t sent_slot() {
    const SCAT* c = cat_yk(NAPR2);
    return c && c->KCOMM[10] > 0 ? c->COMM[10] : NO_SLOT;
  }
  virtual ~Operator() = default;
  virtual void step() {
    two.take();
    switch (phase) {
      case 0:
      case 1:
      case 2:
        opening();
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

Operator* g_active = nullptr;

// The demo centre run whole with raw far ends, the operator `op` stepped
// at every tick; what it saw comes back in `seen`.
zuvtest::CentreResult run_operator(Operator& op, bool keep_dir, std::map<std::string, std::string>* seen) {
  zuvtest::CentreOptions o = zuvtest::demo_centre();
  const int base = zuvtest::free_tcp_ports(24);
  o.env.push_back({"ZUV_EMULATOR_PORT_BASE", std::to_string(base)});
  o.env.push_back({"ZUV_EMULATOR_FAR", "raw"});
  o.keep_dir = keep_dir;
  char tmpl[] = "/tmp/zuv_darx_e2e_XXXXXX";
  const std::string report = std::string(mkdtemp(tmpl)) + "/report.txt";
  g_active = &op;
  o.in_centre = [&] {
    op.base = base;
    op.report_path = report;
    plat::on_tick([] { g_active->step(); });
  };
  o.timeout_s = 120;
  zuvtest::CentreResult r = zuvtest::run_centre(o);
  *seen = zuvtest::read_report(report);
  std::remove(report.c_str());
  std::filesystem::remove(std::filesystem::path(report).parent_path());
  return r;
}

TEST(ArchiveEndToEnd, ADeliveredTelegramIsDumpedByTheOperatorAndListedInItsFile) {
  std::map<std::string, std::string> seen;
  const zuvtest::CentreResult r = run_operator(g_op, false, &seen);
  EXPECT_FALSE(r.timed_out) << r.screen;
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

// The automatic dump on the demo as an operator runs it: office 1 sends two
// telegrams to office 2; once they are delivered the operator prepares the
// current file and sets the interval (Alt-F2), starts the archive line of
// line 22 (Ctrl-F3, F8), and the line dumps them. The search window
// (Alt-F6) finds them by the sender's direction and the date, shows one,
// sends it again to office 2 and writes the hits as a dBASE table, whose
// field names and values the test reads back from the file's bytes.
constexpr int ARX_LINE = 22;
constexpr const char* ARX_TEXT = "ТЕКСТ ДЛЯ АРХИВА";

bool screen_has(const char* utf8) { return zuvtest::screen_text().find(utf8) != std::string::npos; }

std::string one_line(std::string s) {
  std::replace(s.begin(), s.end(), '\n', '|');
  return s;
}

struct LineOperator : Operator {
  std::vector<uint32_t> unics;
  int sent_count() {
    const SCAT* c = cat_yk(NAPR2);
    return c ? int(c->KCOMM[10]) : 0;
  }
  // What is seen so far goes to the report at each stage, so a run that
  // stalls shows where.
  void step() override {
    const int was = phase;
    stage();
    if (phase != was) {
      seen["stage"] = std::to_string(phase);
      zuvtest::write_report(report_path, seen);
    }
  }
  void stage() {
    two.take();
    switch (phase) {
      case 0:
      case 1:
      case 2:
        opening();
        break;
      case 3:
        after(60, 4);
        if (phase == 4) one.send(zuvtest::codes_of(std::string("ЗЦЗЦ 001 П 100201\n") + ARX_TEXT + " 1\nНННН  "));
        break;
      case 4:  // the second once the first is delivered
        if (sent_count() >= 1 || ++ticks > 30000) {
          ticks = 0;
          phase = 11;
          one.send(zuvtest::codes_of(std::string("ЗЦЗЦ 002 П 100201\n") + ARX_TEXT + " 2\nНННН  "));
        }
        break;
      case 11:
        if (sent_count() >= 2 || ++ticks > 30000) {
          ticks = 0;
          phase = 5;
          seen["delivered"] = std::to_string(sent_count());
          type({zuvtest::alt_f(2), zuvtest::fkey(7), zuvtest::ch('C'), zuvtest::enter(), zuvtest::ch('Y'),
                zuvtest::fkey(4)});
          type(date().c_str());
          type({zuvtest::enter()});
          type(date().c_str());
          type({zuvtest::enter(), zuvtest::ctrl_f(3), zuvtest::ch('2'), zuvtest::ch('2'), zuvtest::fkey(8)});
        }
        break;
      case 5:
        if (typing()) break;
        if (TR_SOOB_ARX >= 2 || ++ticks > 30000) {
          ticks = 0;
          phase = 6;
          seen["line state"] = TABLIN[ARX_LINE].state_line == S_PB ? "РБ" : "other";
          seen["line count"] = std::to_string(TABLIN[ARX_LINE].count_tr);
          DarxFile f;
          if (darx_open(0, &f)) {
            seen["entries"] = std::to_string(darx_entries(f));
            darx_close(&f);
          }
          for (int s = 0; s < 2; ++s) {
            const SCAT* c = cat_yk(NAPR2);
            uint32_t at = c ? c->COMM[10] : NO_SLOT;
            for (int k = 0; k < s && at != NO_SLOT; ++k) at = QUE[at].next;
            if (at != NO_SLOT) unics.push_back(QUE[at].unic);
          }
          // The search: date from (two Right), the sender's direction 011
          // (three Left from there), then the list.
          type({zuvtest::alt_f(6), zuvtest::Key{77, 0, 0}, zuvtest::Key{77, 0, 0}, zuvtest::enter()});
          type(date().c_str());
          type({zuvtest::enter(), zuvtest::Key{75, 0, 0}, zuvtest::Key{75, 0, 0}, zuvtest::Key{75, 0, 0},
                zuvtest::enter()});
          type("011");
          type({zuvtest::enter(), zuvtest::fkey(9)});
        }
        break;
      case 6:
        if (typing()) break;
        if (screen_has("Найд:") || ++ticks > 20000) {
          ticks = 0;
          phase = 7;
          seen["list"] = one_line(zuvtest::screen_text());
          type({zuvtest::enter()});  // the viewer
        }
        break;
      case 7:
        if (typing()) break;
        if (screen_has("Инд:100201") || ++ticks > 20000) {
          ticks = 0;
          phase = 8;
          const std::string all = one_line(zuvtest::screen_text());
          seen["viewer has"] = all.find("Напр:011") != std::string::npos ? "yes" : "no";
          seen["viewer"] = all;
          type({zuvtest::esc(), zuvtest::fkey(2)});  // the viewer closed, F2: send again
          type("100201");
          type({zuvtest::enter()});
        }
        break;
      case 8:
        if (typing()) break;
        if (sent_count() >= 3 || ++ticks > 30000) {
          ticks = 0;
          phase = 9;
          seen["sent again"] = std::to_string(sent_count());
          // The list closed, F6: the dBASE table TAB of both archives.
          type({zuvtest::esc(), zuvtest::fkey(6), zuvtest::ch('T'), zuvtest::ch('A'), zuvtest::ch('B'),
                zuvtest::enter(), zuvtest::Key{80, 0, 0}, zuvtest::enter(), zuvtest::enter()});
        }
        break;
      case 9:
        if (typing()) break;
        if (screen_has("Поиск окончен") || ++ticks > 30000) {
          seen["unics"] = unics.size() == 2 ? std::to_string(unics[0]) + " " + std::to_string(unics[1]) : "";
          seen["date"] = date_dbf();
          phase = 10;
          type({zuvtest::enter(), zuvtest::esc()});
        }
        break;
      case 10:
        if (typing()) break;
        after(50, 12);
        if (phase == 12) zuvtest::inject_exit();
        break;
      default:
        break;
    }
  }
  static std::string date() {
    char d[24];
    std::snprintf(d, sizeof d, "%02d.%02d.%04d", TEK_DAT.da_day, TEK_DAT.da_mon, TEK_DAT.da_year);
    return d;
  }
  static std::string date_dbf() {
    char d[24];
    std::snprintf(d, sizeof d, "%04d%02d%02d", TEK_DAT.da_year, TEK_DAT.da_mon, TEK_DAT.da_day);
    return d;
  }
};

LineOperator g_line_op;

// The fields of a dBASE III table read from its bytes: name -> the values
// of every record, blanks trimmed.
std::map<std::string, std::vector<std::string>> dbf_fields(const std::string& b) {
  std::map<std::string, std::vector<std::string>> out;
  if (b.size() < 32 || b[0] != 3) return out;
  auto u16 = [&](size_t at) { return size_t(uint8_t(b[at])) | size_t(uint8_t(b[at + 1])) << 8; };
  const size_t records = u16(4) | u16(6) << 16, head = u16(8), len = u16(10);
  struct Field {
    std::string name;
    size_t at, width;
  };
  std::vector<Field> fields;
  size_t at = 1;
  for (size_t d = 32; d + 32 <= head && b[d] != '\x0D'; d += 32) {
    const std::string name = b.substr(d, 11).c_str();
    fields.push_back({name, at, size_t(uint8_t(b[d + 16]))});
    at += size_t(uint8_t(b[d + 16]));
  }
  for (size_t r = 0; r < records && head + (r + 1) * len <= b.size(); ++r)
    for (const Field& f : fields) {
      std::string v = b.substr(head + r * len + f.at, f.width);
      v.erase(v.find_last_not_of(std::string(" \0", 2)) + 1);  // numbers end in zero bytes
      v.erase(0, v.find_first_not_of(' '));
      out[f.name].push_back(v);
    }
  return out;
}

TEST(ArchiveEndToEnd, TheArchiveLineDumpsDeliveredTelegramsThatTheSearchFindsShowsSendsAndExports) {
  std::map<std::string, std::string> seen;
  const zuvtest::CentreResult r = run_operator(g_line_op, true, &seen);
  EXPECT_FALSE(r.timed_out) << r.screen;
  std::ifstream in(r.dir + "/STAT/ZRN/TAB.DBF", std::ios::binary);
  const std::string dbf((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove_all(r.dir);
  EXPECT_EQ(seen["stage"], "12");
  EXPECT_EQ(seen["dialled"], "yes");
  EXPECT_EQ(seen["delivered"], "2");
  // The archive line did the dump: it works, counted both, the file holds them.
  EXPECT_EQ(seen["line state"], "РБ");
  EXPECT_EQ(seen["line count"], "2");
  EXPECT_EQ(seen["entries"], "2");
  // Found (in the current archive, marked archived, and in the long-term
  // one), the first hit viewed by its passport, sent again to office 2.
  EXPECT_NE(seen["list"].find("Найд:0004"), std::string::npos) << seen["list"];
  EXPECT_EQ(seen["viewer has"], "yes") << seen["viewer"];
  EXPECT_EQ(seen["sent again"], "3");
  const auto fields = dbf_fields(dbf);
  ASSERT_EQ(fields.count("UNIC"), 1u) << dbf.size();
  const std::vector<std::string>& unic = fields.at("UNIC");
  EXPECT_GE(unic.size(), 2u);
  ASSERT_EQ(seen["unics"].empty(), false);
  const std::string first = seen["unics"].substr(0, seen["unics"].find(' '));
  const std::string second = seen["unics"].substr(seen["unics"].find(' ') + 1);
  std::vector<long> numbers;
  for (const std::string& v : unic) numbers.push_back(std::stol(v));
  for (const std::string& u : {first, second})
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), std::stol(u)), numbers.end()) << u << " " << unic.size();
  for (const std::string& v : fields.at("NAPRRCV")) EXPECT_EQ(v, "0000000011");
  for (const std::string& v : fields.at("DATERC")) EXPECT_EQ(v, seen["date"]);
}
