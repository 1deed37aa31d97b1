// End to end as a user would: the demo centre, run whole (start-up, its
// boards on the emulator, the centre information window), on a temporary
// copy of the demo configuration. An office far end on the raw port of
// line 2 (the demo's office, direction 011) dials in, opens its link and
// types a telegram as 5-bit codes from the tests' own telegraph code; the
// centre's answers come back; the telegram waits in the queue of the trunk
// to centre 200 (direction 012) with its passport and text, and the
// information window counts it. The far end runs in the centre's process on
// the pump's tick, in step with the centre's simulated clock; what it finds
// is written to a report the test reads after the centre's orderly end.
// A second test sends a telegram from that office to a second office of
// the demo centre; a third has the second office, which prices, hand in a
// priced telegram and one with a mark its line may not use; a fourth sends
// a telegram to a distribution scheme of both offices.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <type_traits>

#include "kernel/kernel.h"
#include "office/put.h"
#include "platform/cp866.h"
#include "platform/pump.h"
#include "platform/screen.h"
#include "store/store.h"
#include "support/centre.h"
#include "support/demo_script.h"
#include "support/ports.h"
#include "support/report.h"
#include "support/telegraph.h"
#include "tables/desln.h"
#include "tables/statrec.h"
#include "telegram/edit.h"

namespace {

constexpr int OFFICE = 2, TRUNK = 12;

using zuvtest::run_script;
using zuvtest::Script;
using zuvtest::write_report;

// The office's far end.
struct Office : Script {
  int port = 0;
  std::string report_path;
  zuvtest::FarEnd far;
  static bool has(const std::string& s, char c) { return s.find(c) != std::string::npos; }
  void step() {
    if (dialling(OFFICE, far, port)) return;
    switch (phase) {
      case 2:
        once(has(far.heard(), zuvtest::RAW_ANSWERED), 3);
        if (phase == 3) {
          seen["answer to the call"] = has(far.heard(), zuvtest::RAW_ANSWERED) ? "208" : "none";
          seen["state before"] = std::to_string(TABLIN[OFFICE].state_line);
          far.send(zuvtest::codes_of("ЗЦЗЦ КС ВАШ 000=000 НННН  "));
        }
        break;
      case 3:
        once(TABLIN[OFFICE].state_line == S_PB, 4);
        if (phase == 4) {
          seen["state after the group"] = std::to_string(TABLIN[OFFICE].state_line);
          far.send(zuvtest::codes_of("ЗЦЗЦ 001 П 200123\nМОСКВА ИВАНОВУ ТЕКСТ ДЕМОНСТРАЦИИ\nНННН  "));
        }
        break;
      case 4: {
        const SCAT* c = cat_yk(TRUNK);
        once(c && c->KCOMM[3] > 0, 5);
        if (phase == 5) look();
        break;
      }
      case 5:  // the keep-alive comes within a minute of silence
        if (far.take().find(zuvtest::RAW_KEEP_ALIVE) != std::string::npos || ++ticks > 1300) {
          seen["keep-alive"] = ticks > 1300 ? "none" : "124";
          write();
          zuvtest::inject_exit();
          phase = 6;
        }
        break;
      default:
        break;
    }
  }
  // The trunk's queue, the stored telegram and the information window.
  void look() {
    const SCAT* c = cat_yk(TRUNK);
    seen["waiting for the trunk"] = c ? std::to_string(c->KCOMM[3]) : "no catalogue";
    if (!c || c->KCOMM[3] == 0) return;
    const uint32_t slot = c->COMM[3];
    t_pascom p{};
    if (pasp_read(&p, slot, F_PASP) != 1) return;
    std::string text(p.size, 0);
    inf_read(slot, QUE[slot].text_bl, text.data(), p.size, F_COMM);
    seen["ncom_rec"] = std::to_string(p.ncom_rec);
    seen["ln_rec"] = std::to_string(p.ln_rec);
    seen["route index"] = std::to_string(p.route) + " " + std::to_string(p.index);
    seen["unic"] = std::to_string(p.unic);
    seen["kas_num"] = p.kas_num;
    seen["text starts"] = cp866::to_utf8(text.substr(0, 4));
    seen["text has"] = text.find("ТЕКСТ ДЕМОНСТРАЦИИ"_866) != std::string::npos ? "yes" : "no";
    for (int r = 0; r < plat::kScreenRows; ++r) {
      const std::string row = plat::screen_row_utf8(r);
      if (row.find("Тек Архив") != std::string::npos && r + 1 < plat::kScreenRows)
        seen["archive counts"] = plat::screen_row_utf8(r + 1);
    }
  }
  void write() { write_report(report_path, seen); }
};

Office g_office;

TEST(OfficeEndToEnd, TheDemoCentreTakesATelegramFromItsOffice) {
  auto seen = run_script(
      g_office, [](Office& s, int base) { s.port = base + OFFICE; }, 60);
  EXPECT_EQ(seen["dialled"], "yes");
  EXPECT_EQ(seen["answer to the call"], "208");
  EXPECT_EQ(seen["state before"], std::to_string(S_BA)) << "office lines start in alarm";
  EXPECT_EQ(seen["state after the group"], std::to_string(S_PB)) << "the office opened its link";
  EXPECT_EQ(seen["waiting for the trunk"], "1");
  EXPECT_EQ(seen["ncom_rec"], "1");
  EXPECT_EQ(seen["ln_rec"], std::to_string(OFFICE));
  EXPECT_EQ(seen["route index"], "200 123");
  EXPECT_EQ(seen["kas_num"], "100011/01");
  EXPECT_EQ(seen["text starts"], "ЗЦЗЦ");
  EXPECT_EQ(seen["text has"], "yes");
  EXPECT_NE(seen["archive counts"].find(":00001  00001"), std::string::npos) << seen["archive counts"];
  EXPECT_EQ(seen["keep-alive"], "124");
}

// Two offices of the demo centre: the first (line 2, direction 011) hands
// in a telegram for the second (line 8, direction 014, index 100201); the
// centre stores and routes it and sends it to the second office's far end,
// which reads it as the centre forms it; the telegram ends confirmed in
// queue 2, and the information window counts it there.
struct TwoOffices : Script {
  static constexpr int FIRST = 2, SECOND = 8, NAPR2 = 14;
  int base = 0;
  std::string report_path;
  zuvtest::FarEnd one, two;
  zuvtest::Reg reg = zuvtest::Reg::none;
  std::string heard;
  static std::string counts() {
    for (int r = 0; r + 1 < plat::kScreenRows; ++r)
      if (plat::screen_row_utf8(r).find("Тек Архив") != std::string::npos) return plat::screen_row_utf8(r + 1);
    return {};
  }
  void step() {
    if (phase >= 4 && phase < 6) heard += zuvtest::text_of(two.take(), reg);
    if (opening(FIRST, SECOND, one, two, base)) {
      if (phase == 4) {
        seen["states"] = std::to_string(TABLIN[FIRST].state_line) + " " + std::to_string(TABLIN[SECOND].state_line);
        two.take();
        one.send(zuvtest::codes_of("ЗЦЗЦ 001 П 100201\nМОСКВА ПЕТРОВУ=\nТЕКСТ ИЗ ОТДЕЛЕНИЯ В ОТДЕЛЕНИЕ=\nИВАНОВ\nНННН  "));
      }
      return;
    }
    switch (phase) {
      case 4: {
        const std::string c = counts();
        if (seen["counts in queue"].empty() && c.find(":00001  00001 00000 00000") != std::string::npos)
          seen["counts in queue"] = c;
        const SCAT* cat = cat_yk(NAPR2);
        if ((cat && cat->KCOMM[10] > 0) || ++ticks > 30000) {
          ticks = 0;
          phase = 5;
        }
        break;
      }
      case 5:
        after(200, 6);  // the closing line and the screen's next second
        if (phase == 6) {
          look();
          write();
          zuvtest::inject_exit();
        }
        break;
      default:
        break;
    }
  }
  void look() {
    const SCAT* c = cat_yk(NAPR2);
    seen["sent"] = c ? std::to_string(c->KCOMM[10]) : "no catalogue";
    seen["counts at the end"] = counts();
    if (!c || c->KCOMM[10] == 0) return;
    const uint32_t slot = c->COMM[10];
    t_pascom p{};
    if (pasp_read(&p, slot, F_PASP) != 1) return;
    std::string text(p.size, 0);
    inf_read(slot, QUE[slot].text_bl, text.data(), p.size, F_COMM);
    // What is sent: the preamble's blanks and line ends, the header with
    // the line's first channel number, the stored text without its
    // preamble line edited for the teleprinter, and the closing line with
    // the unique number.
    std::string body = text.substr(text.find('\n') + 1), edited, plain;
    size_edit_comm(body.data());
    edited = edit_odp(body.c_str(), &p, 5120);
    for (char ch : edited)
      if (uint8_t(ch) < 0xF8 || uint8_t(ch) > 0xFA) plain += ch;
    char unic[16];
    std::snprintf(unic, sizeof unic, "%08u ", unsigned(p.unic));
    const std::string expected = "  \r\n\n\r\nЗЦЗЦ 001 П100 201 1\r\n" + cp866::to_utf8(plain) + unic;
    const size_t at = heard.find("  \r\n\n\r\nЗЦЗЦ 001");
    seen["as formed"] = at != std::string::npos && heard.compare(at, expected.size(), expected) == 0 ? "yes" : "no";
    seen["heard"] = at != std::string::npos ? heard.substr(at, expected.size()) : heard;
    seen["expected"] = expected;
    seen["ncom_tr ln_tr"] = std::to_string(p.ncom_tr) + " " + std::to_string(p.ln_tr);
  }
  void write() { write_report(report_path, seen); }
};

TwoOffices g_two;

TEST(OfficeEndToEnd, ATelegramGoesFromOneOfficeOfTheCentreToAnother) {
  auto seen = run_script(
      g_two, [](TwoOffices& s, int base) { s.base = base; }, 120);
  EXPECT_EQ(seen["dialled"], "yes");
  EXPECT_EQ(seen["states"], std::to_string(S_PB) + " " + std::to_string(S_PB)) << "both links open";
  EXPECT_NE(seen["counts in queue"], "") << "counted in queue 0 first";
  EXPECT_EQ(seen["sent"], "1") << "confirmed: queue 2";
  EXPECT_NE(seen["counts at the end"].find(":00001  00000 00000 00001"), std::string::npos) << seen["counts at the end"];
  EXPECT_EQ(seen["as formed"], "yes") << seen["heard"] << "\n" << seen["expected"];
  EXPECT_EQ(seen["ncom_tr ln_tr"], "1 8");
}

// The demo's second office (line 8, direction 014) prices its telegrams
// and gets receipts; it may not send the mark РР. It hands in a telegram
// with an empty tariff part (the ordinary mark): the cost message comes,
// the office agrees, the telegram waits for office 1 with its words and
// cost, the receipt telegram reaches the office and the line's day record
// counts it. The same telegram with РР is refused with code 24 and nothing
// is stored.
struct PricingOffice : Script {
  static constexpr int LINE = 8, OFFICE1 = 11;
  int port = 0;
  std::string report_path;
  zuvtest::FarEnd far;
  zuvtest::Reg reg = zuvtest::Reg::none;
  std::string heard;
  bool heard_has(const char* s) const { return heard.find(s) != std::string::npos; }
  // Telegrams waiting in a direction's queue 0 (of every priority), and
  // the first of them.
  static int waiting_for(int napr) {
    const SCAT* c = cat_yk(napr);
    int n = 0;
    for (int k = 0; c && k < 5; ++k) n += int(c->KCOMM[k]);
    return c ? n : -1;
  }
  static uint32_t first_waiting(int napr) {
    const SCAT* c = cat_yk(napr);
    for (int k = 0; c && k < 5; ++k)
      if (c->KCOMM[k]) return c->COMM[k];
    return 0;
  }
  void step() {
    if (phase >= 3) heard += zuvtest::text_of(far.take(), reg);
    if (dialling(LINE, far, port)) return;
    switch (phase) {
      case 2:
        after(20, 3);
        if (phase == 3) far.send(zuvtest::codes_of("ЗЦЗЦ КС ВАШ 000=000 НННН  "));
        break;
      case 3:
        after(60, 4);
        if (phase == 4) {
          heard.clear();
          far.send(zuvtest::codes_of("ЗЦЗЦ 001 П 100101\n=\nМОСКВА ИВАНОВУ=ТЕКСТ\nНННН  ", reg));
        }
        break;
      case 4:
        once(heard_has("ИТОГО:") && heard.find("НННН", heard.find("ИТОГО:")) != std::string::npos, 5, 3000);
        if (phase == 5) {
          const size_t at = heard.find("СЛ:");
          seen["cost message"] = at == std::string::npos ? heard : heard.substr(at, heard.find("НННН", at) - at);
          seen["stored before yes"] = std::to_string(waiting_for(OFFICE1));
          far.send(zuvtest::codes_of("ДА", reg));
        }
        break;
      case 5:
        once(waiting_for(OFFICE1) > 0 && heard_has("КВИТАНЦИЯ ЗА ТЕЛЕГРАММУ") && heard_has("CО ДНЯ ПОДАЧИ"), 6, 3000);
        if (phase == 6) {
          look();
          heard.clear();
          far.send(zuvtest::codes_of("ЗЦЗЦ 002 П 100101\nРР=\nМОСКВА ИВАНОВУ=ТЕКСТ\nНННН  ", reg));
        }
        break;
      case 6:
        once(heard_has("КД 24"), 7, 3000);
        if (phase == 7) seen["refusal"] = heard_has("КД 24") ? "code 24" : heard;
        break;
      case 7:
        after(100, 8);  // nothing more comes of it
        if (phase == 8) {
          seen["waiting after the refusal"] = std::to_string(waiting_for(OFFICE1));
          seen["count_rc after the refusal"] = std::to_string(TABLIN[LINE].count_rc);
          write_report(report_path, seen);
          zuvtest::inject_exit();
        }
        break;
      default:
        break;
    }
  }
  void look() {
    seen["waiting for office 1"] = std::to_string(waiting_for(OFFICE1));
    if (const uint32_t slot = first_waiting(OFFICE1)) {
      t_pascom p{};
      if (pasp_read(&p, slot, F_PASP) == 1)
        seen["words cost"] = std::to_string(p.c_count_t) + " " + std::to_string(p.cost);
    }
    const size_t at = heard.find("КВИТАНЦИЯ");
    seen["receipt"] = at == std::string::npos ? heard : heard.substr(at, heard.find("ПРЕТЕНЗИИ", at) - at);
    if (const t_stat_bd* b = TABLIN[LINE].stat_ln)
      seen["day record"] = std::to_string(b->sum_popyl) + " " + std::to_string(b->n_cas_popyl) + " " +
                           std::to_string(b->s_cas_popyl);
  }
};

PricingOffice g_priced;

TEST(OfficeEndToEnd, AnOfficeThatPricesHandsInAPricedTelegramAndIsRefusedAMarkItMayNotUse) {
  auto seen = run_script(
      g_priced, [](PricingOffice& s, int base) { s.port = base + PricingOffice::LINE; }, 120);
  EXPECT_EQ(seen["dialled"], "yes");
  // Three words: 3 x 1.50 + 5.00 per telegram, 18 % VAT.
  EXPECT_EQ(seen["cost message"], "СЛ:0003 СТ-ТЬ:9.50 НДС:1.71 ИТОГО:11.21 ");
  EXPECT_EQ(seen["stored before yes"], "0");
  EXPECT_EQ(seen["waiting for office 1"], "1");
  EXPECT_EQ(seen["words cost"], "3 1121");
  EXPECT_NE(seen["receipt"].find("СТОИМОСТЬ: 9.50 HДС: 1.71 ИТОГО: 11.21"), std::string::npos) << seen["receipt"];
  EXPECT_EQ(seen["day record"], "1121 1 1121");
  EXPECT_EQ(seen["refusal"], "code 24");
  EXPECT_EQ(seen["waiting after the refusal"], "1");
  EXPECT_EQ(seen["count_rc after the refusal"], "1");
}

// The indexing workstation of the demo (line 13, direction 017, its own
// index 100500): office 1 hands in a telegram for 100500, an index no
// office has; the workstation gets its block with the address part, its
// operator answers with office 2's index 100201, and the telegram reaches
// office 2 indexed, its line's counters one higher.
struct IndexingPath : Script {
  static constexpr int FIRST = 2, SECOND = 8, WRMIT = 13, NAPR2 = 14;
  int base = 0;
  std::string report_path;
  zuvtest::FarEnd one, two, ws;
  zuvtest::Reg reg = zuvtest::Reg::none, reg2 = zuvtest::Reg::none;
  std::string block, delivered;
  void step() {
    if (phase >= 3) {
      block += zuvtest::text_of(ws.take(), reg);
      delivered += zuvtest::text_of(two.take(), reg2);
    }
    switch (phase) {
      case 0:
        if (!START_ZUV && TABLIN && TABLIN[FIRST].loc_ln && TABLIN[SECOND].loc_ln && TABLIN[WRMIT].loc_ln)
          after(40, 1);
        break;
      case 1:
        seen["dialled"] = one.dial(base + FIRST) && two.dial(base + SECOND) && ws.dial(base + WRMIT) ? "yes" : "no";
        phase = 2;
        break;
      case 2:
        after(20, 3);
        if (phase == 3)
          for (zuvtest::FarEnd* f : {&one, &two, &ws}) f->send(zuvtest::codes_of("ЗЦЗЦ КС ВАШ 000=000 НННН  "));
        break;
      case 3:
        after(60, 4);
        if (phase == 4) {
          seen["states"] = std::to_string(TABLIN[FIRST].state_line) + " " + std::to_string(TABLIN[SECOND].state_line) +
                           " " + std::to_string(TABLIN[WRMIT].state_line);
          block.clear();
          one.send(zuvtest::codes_of("ЗЦЗЦ 001 П 100500\nМОСКВА ПЕТРОВУ=\nТЕКСТ НА ИНДЕКСАЦИЮ=\nИВАНОВ\nНННН  "));
        }
        break;
      case 4:
        once(block.find("УН:") != std::string::npos && block.find("\r\n", block.find("УН:")) != std::string::npos, 5,
             30000);
        if (phase == 5) {
          const size_t at = block.find("ЗЦЗЦ 001");
          seen["block"] = at == std::string::npos ? block : block.substr(at, block.find("УН:", at) - at);
          ws.send(zuvtest::codes_of("ЗЦЗЦ КС 99 100201 НННН  ", reg));
        }
        break;
      case 5: {
        const SCAT* cat = cat_yk(NAPR2);
        once(cat && cat->KCOMM[10] > 0, 6, 30000);
        if (phase == 6) {
          seen["sent to office 2"] = cat ? std::to_string(cat->KCOMM[10]) : "no catalogue";
          if (cat && cat->KCOMM[10]) {
            t_pascom p{};
            if (pasp_read(&p, cat->COMM[10], F_PASP) == 1)
              seen["indexed"] = std::to_string(p.t_ind) + " " + std::to_string(p.route * 1000 + p.index) + " " +
                                std::to_string(p.index_for);
          }
          seen["workstation counters"] = std::to_string(TABLIN[WRMIT].count_rc) + " " + std::to_string(TABLIN[WRMIT].count_tr);
          seen["workstation state"] = std::to_string(TABLIN[WRMIT].state_line);
          seen["delivered"] = delivered.find("ТЕКСТ НА ИНДЕКСАЦИЮ=") != std::string::npos ? "yes" : delivered;
          write_report(report_path, seen);
          zuvtest::inject_exit();
        }
        break;
      }
      default:
        break;
    }
  }
};

IndexingPath g_indexing;

TEST(OfficeEndToEnd, ATelegramForAnIndexNoOfficeHasIsIndexedAtTheWorkstationAndReachesOffice2) {
  auto seen = run_script(
      g_indexing, [](IndexingPath& s, int base) { s.base = base; }, 180);
  EXPECT_EQ(seen["dialled"], "yes");
  EXPECT_EQ(seen["states"], std::to_string(S_PB) + " " + std::to_string(S_PB) + " " + std::to_string(S_PB));
  // The report writes each line end as "|": the header, the address part
  // and the end signal, then the time.
  EXPECT_EQ(seen["block"].rfind("ЗЦЗЦ 001 Д99(01)100500||=||ТЕКСТ НА ИНДЕКСАЦИЮ=|||НННН  ", 0), 0u) << seen["block"];
  EXPECT_EQ(seen["sent to office 2"], "1");
  EXPECT_EQ(seen["indexed"], "1 100201 100201");
  EXPECT_EQ(seen["workstation counters"], "1 1");
  EXPECT_EQ(seen["workstation state"], std::to_string(S_PB));
  EXPECT_EQ(seen["delivered"], "yes");
}

// With the routing switch of the parameter file off (the demo's test
// routing never expands a scheme), the first office (line 2, direction
// 011) hands in a telegram to the demo's distribution scheme 001, whose members are its own index 100101
// and the second office's 100201 (line 8, direction 014): the centre
// stores one copy for each member, each sent to its office's far end and
// confirmed there, both copies carrying the scheme and the slot of the
// first.
struct SchemeOffices : Script {
  static constexpr int FIRST = 2, SECOND = 8, NAPR1 = 11, NAPR2 = 14;
  int base = 0;
  std::string report_path;
  zuvtest::FarEnd one, two;
  zuvtest::Reg reg1 = zuvtest::Reg::none, reg2 = zuvtest::Reg::none;
  std::string heard1, heard2;
  static uint32_t sent_slot(int napr) {
    const SCAT* c = cat_yk(napr);
    return c && c->KCOMM[10] > 0 ? c->COMM[10] : 0;
  }
  void step() {
    if (phase >= 4 && phase < 6) {
      heard1 += zuvtest::text_of(one.take(), reg1);
      heard2 += zuvtest::text_of(two.take(), reg2);
    }
    if (opening(FIRST, SECOND, one, two, base)) {
      if (phase == 4) {
        one.take();
        two.take();
        one.send(zuvtest::codes_of("ЗЦЗЦ 001 ПЦ 001=001\nМОСКВА ПЕТРОВУ=\nТЕКСТ ПО СХЕМЕ=\nИВАНОВ\nНННН  "));
      }
      return;
    }
    switch (phase) {
      case 4:
        if ((sent_slot(NAPR1) && sent_slot(NAPR2)) || ++ticks > 30000) {
          ticks = 0;
          phase = 5;
        }
        break;
      case 5:
        after(200, 6);
        if (phase == 6) {
          look();
          write_report(report_path, seen);
          zuvtest::inject_exit();
        }
        break;
      default:
        break;
    }
  }
  void look() {
    const uint32_t s1 = sent_slot(NAPR1), s2 = sent_slot(NAPR2);
    seen["sent"] = std::to_string(cat_yk(NAPR1)->KCOMM[10]) + " " + std::to_string(cat_yk(NAPR2)->KCOMM[10]);
    t_pascom p1{}, p2{};
    if (s1 && s2 && pasp_read(&p1, s1, F_PASP) == 1 && pasp_read(&p2, s2, F_PASP) == 1) {
      seen["schemes"] = std::to_string(p1.schem) + " " + std::to_string(p2.schem);
      seen["one head"] = p1.schem_head == p2.schem_head && (p1.schem_head == s1 || p1.schem_head == s2) ? "yes" : "no";
      seen["destinations"] = std::to_string(p1.route) + std::to_string(p1.index) + " " + std::to_string(p2.route) +
                             std::to_string(p2.index);
    }
    const auto has_text = [](const std::string& h) {
      return h.find("ТЕКСТ ПО СХЕМЕ") != std::string::npos ? "yes" : "no";
    };
    seen["first heard"] = has_text(heard1);
    seen["second heard"] = has_text(heard2);
  }
};

SchemeOffices g_scheme;

// The demo's parameter file with its first value, the routing switch, 0.
std::string routing_switch_off() {
  std::ifstream in(ZUV_SOURCE_DIR "/data/demo/PARAM.CFG", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const size_t at = text.find("\r\n1\r\n");
  if (at != std::string::npos) text[at + 2] = '0';
  return text;
}

TEST(OfficeEndToEnd, ATelegramToASchemeReachesEachMemberOnce) {
  auto seen = run_script(
      g_scheme, [](SchemeOffices& s, int base) { s.base = base; }, 120, {{"PARAM.CFG", routing_switch_off()}});
  EXPECT_EQ(seen["dialled"], "yes");
  EXPECT_EQ(seen["sent"], "1 1") << "one copy confirmed at each member";
  EXPECT_EQ(seen["schemes"], "1 1");
  EXPECT_EQ(seen["one head"], "yes");
  EXPECT_EQ(seen["destinations"], "100101 100201");
  EXPECT_EQ(seen["first heard"], "yes");
  EXPECT_EQ(seen["second heard"], "yes");
}


// The demo's telephone-taking office (line 12, direction 016) hands in a
// telegram for office 2 with its phone form: the cost comes, the office
// agrees, the telegram waits for office 2 with the sender's data, and the
// office gets its receipt filled from the demo's template.
struct PhoneOfficeE2E : PricingOffice {
  static constexpr int PT_LINE = 12, OFFICE2 = 14;
  void step() {
    if (phase >= 3) heard += zuvtest::text_of(far.take(), reg);
    if (dialling(PT_LINE, far, port)) return;
    switch (phase) {
      case 2:
        after(20, 3);
        if (phase == 3) far.send(zuvtest::codes_of("ЗЦЗЦ КС ВАШ 000=000 НННН  "));
        break;
      case 3:
        after(60, 4);
        if (phase == 4) {
          heard.clear();
          far.send(zuvtest::codes_of("ЗЦЗЦ 001 С 100201\n1234567 +12 1030 СР=\nИВАНОВУ МОСКВА+\nЛЕНИНА 5+\n"
                                     "ПЕТРОВ+\nПРИВЕТ ИЗ ТЕЛЕФОННОГО\nНННН  ",
                                     reg));
        }
        break;
      case 4:
        once(heard_has("ИТОГО:") && heard.find("НННН", heard.find("ИТОГО:")) != std::string::npos, 5, 3000);
        if (phase == 5) {
          seen["stored before yes"] = std::to_string(waiting_for(OFFICE2));
          far.send(zuvtest::codes_of("ДА", reg));
        }
        break;
      case 5:
        once(waiting_for(OFFICE2) > 0 && heard_has("ТЕЛ. 1234567+12"), 6, 3000);
        if (phase == 6) {
          seen["waiting for office 2"] = std::to_string(waiting_for(OFFICE2));
          if (const uint32_t slot = first_waiting(OFFICE2)) {
            t_pascom p{};
            if (pasp_read(&p, slot, F_PASP) == 1)
              seen["sender"] = cp866::to_utf8(reinterpret_cast<const char*>(p.data_give));
          }
          const size_t at = heard.find("КВИТАНЦИЯ");
          seen["receipt"] = at == std::string::npos ? heard : heard.substr(at);
          write_report(report_path, seen);
          zuvtest::inject_exit();
        }
        break;
      default:
        break;
    }
  }
};

PhoneOfficeE2E g_phone;

TEST(OfficeEndToEnd, ATelephoneOfficeHandsInAPhoneFormTelegramAndGetsItsReceiptFromTheTemplate) {
  auto seen = run_script(
      g_phone, [](PhoneOfficeE2E& s, int base) { s.port = base + PhoneOfficeE2E::PT_LINE; }, 120);
  EXPECT_EQ(seen["dialled"], "yes");
  EXPECT_EQ(seen["stored before yes"], "0");
  EXPECT_EQ(seen["waiting for office 2"], "1");
  EXPECT_EQ(seen["sender"], "1234567 ЛЕНИНА 5 ПЕТРОВ  СР");
  EXPECT_NE(seen["receipt"].find("ПРИНЯТА: 100016/010001"), std::string::npos) << seen["receipt"];
  EXPECT_NE(seen["receipt"].find("ОТПРАВИТЕЛЬ: ПЕТРОВ ТЕЛ. 1234567+12"), std::string::npos) << seen["receipt"];
}

}  // namespace
