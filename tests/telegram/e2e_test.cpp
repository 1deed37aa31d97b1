// End to end as a user would: the demo centre, run whole (start-up, its
// boards on the emulator, the centre information window), on a temporary
// copy of the demo configuration. An operator at the position of line 0
// (direction 010, called by a carriage return) types on a raw far end in
// 5-bit codes from the tests' own telegraph code: the cashier's shift, a
// priced telegram with a copy ordered, then in crypt-input mode a crypt
// with a copy ordered, both for office 1 (index 100101). The centre answers
// with the words and cost and takes the priced one on the answer-back key;
// it takes the crypt at once; it prints each copy on the key. Both wait in
// the office's queue with their passports and texts, and the line's
// statistics of the day count them. The far end runs in the centre's
// process on the pump's tick, in step with the centre's simulated clock;
// what it finds is written to a report the test reads after the centre's
// orderly end. A second test has office 1 send a telegram to the
// position's index and the position print it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "kernel/kernel.h"
#include "platform/cp866.h"
#include "platform/pump.h"
#include "stat/stat.h"
#include "store/passport.h"
#include "store/queues.h"
#include "store/store.h"
#include "support/centre.h"
#include "support/demo_script.h"
#include "support/ports.h"
#include "support/report.h"
#include "support/telegraph.h"
#include "tables/desln.h"
#include "telegram/locln.h"

namespace {

constexpr int POSITION = 0, OFFICE_NAPR = 11;

struct Operator {
  int port = 0;
  std::string report_path;
  zuvtest::FarEnd far;
  zuvtest::Reg printing = zuvtest::Reg::none;  // the register the position prints in
  int phase = 0, ticks = 0;
  int quiet = 0;                 // ticks since the position last heard a code
  std::string heard;             // what the position printed, UTF-8
  size_t heard_mark = 0;         // what the phases before have taken of it
  std::map<std::string, std::string> seen;

  static t_locln* l() { return TABLIN ? locln(POSITION) : nullptr; }
  static int state() { return l() ? l()->state_dil : -1; }
  void type(const std::string& utf8) { far.type(utf8); }
  void who() { far.who(); }
  // Goes on once `ready` holds and the position has printed nothing for 40
  // ticks (two seconds), or after `kPatience` ticks when it never does:
  // what the next phase writes down then shows what is missing.
  static constexpr int kPatience = 3000;
  bool once(bool ready) {
    if ((ready && quiet > 40) || ++ticks > kPatience) {
      ticks = 0;
      ++phase;
      return true;
    }
    return false;
  }
  // What the position printed since the last phase.
  std::string fresh() {
    std::string s = heard.substr(heard_mark);
    heard_mark = heard.size();
    return s;
  }
  bool has(const char* utf8) const { return heard.find(utf8, heard_mark) != std::string::npos; }

  void step() {
    if (phase >= 2) {
      const std::string raw = far.take();
      heard += zuvtest::text_of(raw, printing);
      quiet = raw.empty() ? quiet + 1 : 0;
    }
    switch (phase) {
      case 0:  // the start-up is over and the position's process runs
        if (!START_ZUV && TABLIN && TABLIN[POSITION].loc_ln && ++ticks > 40) ticks = 0, phase = 1;
        break;
      case 1:
        seen["dialled"] = far.dial(port) ? "yes" : "no";
        phase = 2;
        break;
      case 2:
        if (once(true)) type("\r");
        break;
      case 3:
        if (once(has("ВВЕДИТЕ РКH"))) {
          seen["call"] = fresh();
          type("1234-");
        }
        break;
      case 4:
        if (once(has("СЕАHС ОТКРЫТ 1234"))) {
          seen["shift"] = fresh();
          type("?КО+МОСКВА ИВАНОВУ=ПРИЕЗЖАЮ ЗАВТРА УТРОМ'100101:");
        }
        break;
      case 5:
        if (once(state() == 5 && heard.size() > heard_mark)) {
          seen["cost"] = fresh();
          seen["words"] = std::to_string(l()->trf.t_word);
          seen["kopecks"] = std::to_string(l()->trf.full_cost + l()->trf.nds_cost);
          who();
        }
        break;
      case 6:
        if (once(state() == 6)) {
          seen["accepted"] = fresh();
          who();
        }
        break;
      case 7:
        if (once(state() == 0)) {
          seen["copy"] = fresh();
          type("КРПТ-:");
        }
        break;
      case 8:
        if (once(l() && l()->kript == 1 && has("ОТБОЙ"))) {
          fresh();
          type("\r");
        }
        break;
      case 9:
        if (once(has("ВВЕДИТЕ КРИПТ"))) {
          seen["crypt mode"] = fresh();
          type("?ПК КО+ЗЗЗЗЗЗ\n12345 67890 54321\nЗЗЗЗЗЗ'100101:");
        }
        break;
      case 10:
        if (once(state() == 6)) {
          seen["crypt accepted"] = fresh();
          who();
        }
        break;
      case 11:
        if (once(state() == 0)) {
          seen["crypt copy"] = fresh();
          look();
          write();
          zuvtest::inject_exit();
        }
        break;
      default:
        break;
    }
  }
  // The office's queue, the stored telegrams and the line's statistics.
  void look() {
    const SCAT* c = cat_yk(OFFICE_NAPR);
    int n = 0;
    for (int prt = 0; c && prt < 5; ++prt) {
      for (uint32_t slot = c->COMME[prt]; slot != NO_SLOT && n < 4; slot = QUE[slot].priv, ++n) {
        t_pascom p{};
        if (pasp_read(&p, slot, F_PASP) != 1) break;
        std::string text(p.size, 0);
        inf_read(slot, QUE[slot].text_bl, text.data(), p.size, F_COMM);
        if (text.find("ПРИЕЗЖАЮ ЗАВТРА УТРОМ"_866) != std::string::npos)
          seen["priced stored"] = std::to_string(p.c_count_t) + " " + std::to_string(p.cost);
        if (text.find("12345 67890 54321"_866) != std::string::npos) seen["crypt stored"] = "yes";
      }
    }
    seen["stored"] = std::to_string(n);
    const DESLN& d = TABLIN[POSITION];
    seen["day count_rc"] = d.stat_ln ? std::to_string(d.stat_ln->count_rc) : "none";
  }
  void write() { zuvtest::write_report(report_path, seen); }
};

Operator g_operator;

TEST(OperatorEndToEnd, APositionOfTheDemoCentreHandsInAPricedTelegramAndACrypt) {
  // The position's line at 800 baud instead of 50: the same dialog in a
  // sixteenth of the centre's time.
  std::ifstream napr(ZUV_SOURCE_DIR "/data/demo/NAPR.CFG", std::ios::binary);
  std::string directions(std::istreambuf_iterator<char>(napr), {});
  const size_t at = directions.find("L000/050 ");
  ASSERT_NE(at, std::string::npos);
  directions.replace(at, 9, "L000/800 ");
  auto seen = zuvtest::run_demo(
      [](int base, const std::string& report) {
        g_operator.port = base + POSITION;
        g_operator.report_path = report;
        plat::on_tick([] { g_operator.step(); });
      },
      120, {{"NAPR.CFG", directions}});
  std::string all;
  for (auto& [k, v] : seen) all += k + " = " + v + "\n";
  auto shows = [&](const char* key, const std::string& what) {
    EXPECT_NE(seen[key].find(what), std::string::npos) << key << " lacks " << what << "\n" << all;
  };
  EXPECT_EQ(seen["dialled"], "yes");
  shows("call", "СВЯЗЬ ОТКРЫТА");
  shows("shift", "СЕАHС ОТКРЫТ 1234");
  // The priced telegram: its words and cost, its unique number on the
  // answer-back key, its copy on the next.
  const int kopecks = std::atoi(seen["kopecks"].c_str());
  char total[32];
  std::snprintf(total, sizeof total, "ИТОГО-%d.%02d", kopecks / 100, kopecks % 100);
  EXPECT_GT(kopecks, 0) << all;
  shows("cost", "СЛОВ - " + seen["words"]);
  shows("cost", total);
  shows("accepted", "00000001 ");
  shows("copy", "КОПИЯ ТЕЛЕГ");
  shows("copy", "ПРИЕЗЖАЮ ЗАВТРА УТРОМ");
  shows("copy", "С ПОДЛИННЫМ ВЕРНО.");
  // The crypt: accepted at once in crypt-input mode, with its copy.
  shows("crypt mode", "ВВЕДИТЕ КРИПТ");
  shows("crypt accepted", "00000002 К ");
  shows("crypt accepted", "ПРИНЯТА");
  shows("crypt copy", "КОПИЯ ТЕЛЕГ");
  shows("crypt copy", "12345 67890 54321");
  // Both wait for office 1, counted in the day's record of the line.
  EXPECT_EQ(seen["stored"], "2") << all;
  EXPECT_EQ(seen["priced stored"], seen["words"] + " " + seen["kopecks"]) << all;
  EXPECT_EQ(seen["crypt stored"], "yes") << all;
  EXPECT_EQ(seen["day count_rc"], "2") << all;
}

// A telegram from office 1 (line 2) for the operator position's index
// 100911: the office opens its link and hands it in; the position (line 0,
// a teleprinter without call signalling, connected) prints it with a
// fresh preamble, its long line folded at 69 letters, and its unique
// number; it ends confirmed in queue 2 of the positions' direction 010.
std::string repeat(const char* utf8, int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += utf8;
  return s;
}

struct OfficeToPosition {
  static constexpr int OFFICE = 2, NAPR = 10;
  int base = 0;
  std::string report_path;
  zuvtest::FarEnd office, position;
  zuvtest::Reg reg = zuvtest::Reg::none;
  int phase = 0, ticks = 0;
  std::string heard;
  std::map<std::string, std::string> seen;

  void after(int n, int next) {
    if (++ticks >= n) ticks = 0, phase = next;
  }
  void step() {
    if (phase >= 2) heard += zuvtest::text_of(position.take(), reg);
    switch (phase) {
      case 0:
        if (!START_ZUV && TABLIN && TABLIN[OFFICE].loc_ln && TABLIN[POSITION].loc_ln) after(40, 1);
        break;
      case 1:
        seen["dialled"] = office.dial(base + OFFICE) && position.dial(base + POSITION) ? "yes" : "no";
        phase = 2;
        break;
      case 2:
        after(20, 3);
        if (phase == 3) office.send(zuvtest::codes_of("ЗЦЗЦ КС ВАШ 000=000 НННН  "));
        break;
      case 3:
        after(60, 4);
        if (phase == 4)
          office.send(zuvtest::codes_of("ЗЦЗЦ 001 П 100911\nМОСКВА ОПЕРАТОРУ=\n" + repeat("Б", 80) + "\nИВАНОВ\nНННН  "));
        break;
      case 4: {
        const SCAT* cat = cat_yk(NAPR);
        if ((cat && cat->KCOMM[10] > 0) || ++ticks > 30000) ticks = 0, phase = 5;
        break;
      }
      case 5:
        after(100, 6);  // the end sequence after the confirmation
        if (phase == 6) {
          const SCAT* cat = cat_yk(NAPR);
          seen["sent"] = cat ? std::to_string(cat->KCOMM[10]) : "none";
          if (cat && cat->KCOMM[10] > 0) {
            t_pascom p{};
            if (pasp_read(&p, cat->COMM[10], F_PASP) == 1) {
              char unic[16];
              std::snprintf(unic, sizeof unic, "%08u ", unsigned(p.unic));
              seen["unic"] = unic;
              seen["ln_tr"] = std::to_string(p.ln_tr);
            }
          }
          // The report keeps one line per key: what was printed is judged here.
          auto has = [&](const std::string& t) { return heard.find(t) != std::string::npos ? "yes" : "no"; };
          seen["preamble"] = has("ЗЦЗЦ 001 П100 911");
          seen["folded"] = has("МОСКВА ОПЕРАТОРУ=\r\n\n" + repeat("Б", 69) + "\r\n" + repeat("Б", 11) + "\r\n");
          seen["unique line"] = has("ИВАНОВ\r\nНННН  " + seen["unic"]);
          seen["heard"] = heard;
          zuvtest::write_report(report_path, seen);
          zuvtest::inject_exit();
        }
        break;
      default:
        break;
    }
  }
};
OfficeToPosition g_to_position;

TEST(OperatorEndToEnd, ATelegramFromAnOfficeIsPrintedAtThePosition) {
  auto seen = zuvtest::run_demo(
      [](int base, const std::string& report) {
        g_to_position.base = base;
        g_to_position.report_path = report;
        plat::on_tick([] { g_to_position.step(); });
      },
      240);
  const std::string& heard = seen["heard"];
  EXPECT_EQ(seen["dialled"], "yes");
  EXPECT_EQ(seen["sent"], "1") << "confirmed: queue 2\n" << heard;
  EXPECT_EQ(seen["ln_tr"], std::to_string(POSITION));
  EXPECT_EQ(seen["preamble"], "yes") << heard;
  EXPECT_EQ(seen["folded"], "yes") << heard;
  EXPECT_EQ(seen["unique line"], "yes") << heard;
}

// A damaged tariff codes file stops a headless start: its reason is on
// standard error and in the protocol, not only in the exit status.
TEST(TariffFile, ADamagedFileStopsAHeadlessStartWithItsReason) {
  zuvtest::CentreOptions o = zuvtest::demo_centre();
  std::ifstream in(ZUV_SOURCE_DIR "/data/demo/CODES.CFG", std::ios::binary);
  std::string codes(std::istreambuf_iterator<char>(in), {});
  const std::string good = "СР СРОЧ"_866, bad = "СРЧ СРОЧ"_866;  // a code of three letters
  const size_t at = codes.find(good);
  ASSERT_NE(at, std::string::npos);
  codes.replace(at, good.size(), bad);
  o.files.push_back({"CODES.CFG", codes});
  o.keep_dir = true;
  const zuvtest::CentreResult r = zuvtest::run_centre(o);
  EXPECT_FALSE(r.timed_out) << r.screen;
  EXPECT_EQ(r.status, 1) << r.output;
  const char* reason = "Ошибка формата файла тарифных кодов";
  EXPECT_NE(r.output.find(std::string("CODES.CFG: ") + reason), std::string::npos) << r.output;
  std::ifstream prot(r.dir + "/PROT.LOG", std::ios::binary);
  const std::string protocol(std::istreambuf_iterator<char>(prot), {});
  EXPECT_NE(cp866::to_utf8(protocol.substr(0, protocol.find('\0'))).find(reason), std::string::npos);
  std::filesystem::remove_all(r.dir);
}

}  // namespace
