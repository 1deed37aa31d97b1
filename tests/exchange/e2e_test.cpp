// End to end on the whole demo centre (its start-up, its boards on the
// emulator, raw far ends scripted in the centre's own process on the
// simulated clock): a subscriber of the exchange on subscriber line 9
// (direction 022, number 100022) calls, dials the reception number 100998
// and hands in a telegram for office 1, which the receipt confirms; office
// 1 (line 2) gets it with the subscriber's answer-back under its intitle.
// Then office 2 (line 8) hands in a telegram for the subscriber's number on
// the subscriber network, asking for a notice: the centre rings the
// subscriber's line, the answer-backs are exchanged before and after the
// text, the subscriber's teleprinter prints it, and office 2 gets the
// notice that its telegram was passed to the subscriber's answer-back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "call_fixture.h"
#include "platform/cp866.h"
#include "store/passport.h"
#include "store/queues.h"
#include "store/store.h"
#include "support/centre.h"
#include "support/demo_script.h"
#include "support/report.h"
#include "support/telegraph.h"

namespace {

using zuvtest::Reg;

// The subscriber's national answer-back as its teleprinter sends it: CR LF,
// the figures shift, "02 ", its number, a blank, the Russian shift, the
// name and the Latin shift (20 codes).
std::string answer_back() { return zuvtest::codes_of("\n02 100022 АБОНЕ") + std::string(1, '\0'); }

struct SubscriberRoad : zuvtest::Script {
  static constexpr int OFFICE1 = 2, OFFICE2 = 8, SUB = 9;
  static constexpr int NAPR1 = 11, NAPR_SUB = 22;
  static constexpr int SLOW = 6000;  // ticks for a step that prints a telegram at 50 baud
  int base = 0;
  std::string report_path;
  zuvtest::FarEnd one, two;
  Subscriber sub;
  Reg reg1 = Reg::none, reg2 = Reg::none;
  std::string heard1, heard2;
  size_t printed_before = 0;  // what the subscriber had printed before the delivery
  size_t quiet_from = 0;      // what it had heard when the line last spoke
  int seen_calls = 0;

  // Telegrams confirmed in a direction (queue 2, every priority).
  static int sent(int napr) {
    const SCAT* c = cat_yk(napr);
    int n = 0;
    for (int k = 10; c && k < 15; ++k) n += int(c->KCOMM[k]);
    return n;
  }
  static uint32_t first_sent(int napr) {
    const SCAT* c = cat_yk(napr);
    for (int k = 10; c && k < 15; ++k)
      if (c->KCOMM[k]) return c->COMM[k];
    return 0;
  }
  // What follows `from` in `s` up to and including `to` (empty when either
  // is missing).
  static std::string between(const std::string& s, const std::string& from, const std::string& to) {
    const size_t a = s.find(from);
    const size_t b = a == std::string::npos ? a : s.find(to, a + from.size());
    return b == std::string::npos ? std::string() : s.substr(a, b + to.size() - a);
  }
  std::string printed() const { return sub.printed().substr(printed_before); }

  void step() {
    if (phase >= 2) {
      sub.react();
      heard1 += zuvtest::text_of(one.take(), reg1);
      heard2 += zuvtest::text_of(two.take(), reg2);
    }
    switch (phase) {
      case 0:
        if (!START_ZUV && TABLIN && TABLIN[OFFICE1].loc_ln && TABLIN[OFFICE2].loc_ln && TABLIN[SUB].loc_ln)
          after(40, 1);
        break;
      case 1:
        sub.ao_codes = answer_back();
        seen["dialled"] =
            one.dial(base + OFFICE1) && two.dial(base + OFFICE2) && sub.f.dial(base + SUB) ? "yes" : "no";
        phase = 2;
        break;
      case 2:
        after(20, 3);
        if (phase == 3)
          for (zuvtest::FarEnd* f : {&one, &two}) f->send(zuvtest::codes_of("ЗЦЗЦ КС ВАШ 000=000 НННН  "));
        break;
      case 3:  // the subscriber calls once its line is idle and quiet
        if (sub.heard.size() != quiet_from) {
          quiet_from = sub.heard.size();
          ticks = 0;
        }
        // (A connect to an idle line is a call already: its "GA" is there.)
        if (TABLIN[SUB].state_line == S_PB) after(40, 4);
        if (phase == 4 && sub.printed().find("GA") == std::string::npos) {
          ++seen_calls;
          sub.f.send(std::string(1, zuvtest::RAW_CALL));
        }
        break;
      case 4: {
        // A line that was still coming back from its restore clears the
        // call: the subscriber calls again.
        const bool ga = sub.printed().find("GA") != std::string::npos;
        if (!ga && sub.heard.find(zuvtest::RAW_CLEAR, quiet_from) != std::string::npos && seen_calls < 3) {
          ticks = 0;
          phase = 3;
          break;
        }
        once(ga, 5);
        if (phase == 5) {
          seen["calls to the centre"] = std::to_string(seen_calls);
          sub.f.type("100998");
        }
        break;
      }
      case 5:  // asked who it is, the centre gives its own answer-back
        once(sub.asked > 0 && sub.printed().find("BRUM  RU") != std::string::npos, 6);
        break;
      case 6:  // a second for the line end behind it, then the telegram
        after(20, 7);
        if (phase == 7) {
          seen["greeting"] = sub.printed();
          sub.f.type("ZCZC П 100101\nМОСКВА ИВАНОВУ=ТЕКСТ ОТ АБОНЕНТА=ПЕТРОВ\nNNNN  ");
          sub.f.who();
        }
        break;
      case 7: {  // the receipt: the centre's answer-back again, then the rest
        const std::string p = sub.printed();
        const size_t second = p.find("BRUM", p.find("BRUM") + 4);
        once(second != std::string::npos && p.find("\n\r", second) != std::string::npos, 8);
        if (phase == 8) seen["receipt"] = second == std::string::npos ? p : between(p.substr(second - 7), "100998", "\n\r");
        break;
      }
      case 8:
        once(sent(NAPR1) > 0 && heard1.find("НННН", heard1.find("ТЕКСТ ОТ АБОНЕНТА")) != std::string::npos, 9, SLOW);
        if (phase == 9) {
          look_at_office1();
          sub.f.send(std::string(1, zuvtest::RAW_CLEAR));  // the subscriber hangs up
        }
        break;
      case 9:
        after(100, 10);
        if (phase == 10) {
          printed_before = sub.printed().size();
          heard2.clear();
          two.send(zuvtest::codes_of("ЗЦЗЦ 001 ПУ 02 100022\n=\nМОСКВА АБОНЕНТУ=\nТЕКСТ ИЗ ОТДЕЛЕНИЯ 2=\nИВАНОВ\nНННН  ",
                                     reg2));
        }
        break;
      case 10:  // office 2 prices its telegrams: the cost, then its yes
        once(heard2.find("НННН", heard2.find("ИТОГО:")) != std::string::npos, 11);
        if (phase == 11) {
          sub.calls = sub.asked = 0;
          two.send(zuvtest::codes_of("ДА", reg2));
        }
        break;
      case 11:
        once(sent(NAPR_SUB) > 0, 12, SLOW);
        if (phase == 12) look_at_delivery();
        break;
      case 12:
        once(heard2.find("НННН", heard2.find("ВАША ТЕЛЕГРАММА")) != std::string::npos, 13, SLOW);
        if (phase == 13) {
          const size_t at = heard2.rfind("ЗЦЗЦ", heard2.find("ВАША ТЕЛЕГРАММА"));
          seen["notice"] = at == std::string::npos ? heard2 : between(heard2.substr(at), "ЗЦЗЦ", "НННН");
          zuvtest::write_report(report_path, seen);
          zuvtest::inject_exit();
        }
        break;
      default:
        break;
    }
  }
  // Office 1's copy and the passport of the telegram it confirmed.
  void look_at_office1() {
    seen["office 1"] = between(heard1, "ЗЦЗЦ 001", "НННН");
    seen["sent to office 1"] = std::to_string(sent(NAPR1));
    t_pascom p{};
    if (const uint32_t slot = first_sent(NAPR1); slot && pasp_read(&p, slot, F_PASP) == 1) {
      seen["from line"] = std::to_string(p.ln_rec);
      seen["sender"] = std::to_string(p.dann_pod);
    }
  }
  // What the subscriber's teleprinter printed of the delivery, and the
  // passport of the telegram confirmed there.
  void look_at_delivery() {
    seen["rung"] = std::to_string(sub.calls);
    seen["asked"] = std::to_string(sub.asked);
    seen["delivered"] = printed();
    t_pascom p{};
    if (const uint32_t slot = first_sent(NAPR_SUB); slot && pasp_read(&p, slot, F_PASP) == 1) {
      seen["delivery line"] = std::to_string(p.ln_tr);
      seen["unic"] = std::to_string(p.unic);
      seen["answer-back kept"] = cp866::to_utf8(std::string(p.auto_ans_tr, strnlen(p.auto_ans_tr, 20)));
    }
  }
};

SubscriberRoad g_road;

// Whether got reads as want, where each '#' of want stands for a digit (the
// times and dates of the centre's texts).
bool reads_as(const std::string& got, const std::string& want) {
  if (got.size() != want.size()) return false;
  for (size_t k = 0; k < got.size(); ++k)
    if (want[k] == '#' ? got[k] < '0' || got[k] > '9' : got[k] != want[k]) return false;
  return true;
}

// The report writes each CR and LF as "|".
TEST(SubscriberEndToEnd, ASubscriberHandsInATelegramAndGetsOneFromAnOfficeThatAskedForANotice) {
  auto seen = zuvtest::run_script(
      g_road, [](SubscriberRoad& s, int base) { s.base = base; }, 300);
  EXPECT_EQ(seen["dialled"], "yes");
  // The hand-in: the call is answered, the reception number asks the
  // subscriber's answer-back and gives the centre's own.
  EXPECT_NE(seen["greeting"].find("GA"), std::string::npos) << seen["greeting"];
  EXPECT_NE(seen["greeting"].find("|100998 BRUM  RU|"), std::string::npos) << seen["greeting"];
  // The receipt: the centre's answer-back, the unique number, the count,
  // time, date and the subscriber's answer-back with its line ends as blanks.
  EXPECT_PRED2(reads_as, seen["receipt"], "100998 BRUM  RU 00000001 001 #### 21.12   02 100022 АБОНЕ||");
  // Office 1 prints it with the subscriber's line and answer-back under the
  // intitle, and confirms it; the passport names the sender's number.
  EXPECT_PRED2(reads_as, seen["office 1"],
               "ЗЦЗЦ 001 П100 101 1||(100 100022/01 0001 #### 21.12)|||А/О 02 100022 АБОНЕ|||"
               "МОСКВА ИВАНОВУ=|||ТЕКСТ ОТ АБОНЕНТА=|||ПЕТРОВ||НННН");
  EXPECT_EQ(seen["sent to office 1"], "1");
  EXPECT_EQ(seen["from line"], "9");
  EXPECT_EQ(seen["sender"], "100022");
  // The delivery: the line rung once, the answer-back asked before the text
  // and after it; the teleprinter prints the centre's answer-back, the
  // unique number, the header of the subscriber network, office 2's intitle,
  // the notice request, the text and the end part; confirmed on line 9.
  EXPECT_EQ(seen["rung"], "1");
  EXPECT_EQ(seen["asked"], "2");
  EXPECT_EQ(seen["delivery line"], "9");
  char un[16];
  std::snprintf(un, sizeof un, "УН:%08d", std::atoi(seen["unic"].c_str()));
  EXPECT_PRED2(reads_as, seen["delivered"],
               std::string("||100998 BRUM  RU ") + un + "||||||ЗЦЗЦ 001 П02 100 022 1|||" +
                   "(100 100014/01 0001 #### 21.12)|||УВЕДОМЛЕНИЕ||МОСКВА АБОНЕНТУ=||ТЕКСТ ИЗ ОТДЕЛЕНИЯ 2=||ИВАНОВ||" +
                   "НННН  ##.## 21.12.26 " + un + "||||||100998 BRUM  RU");
  EXPECT_NE(seen["answer-back kept"].find("02 100022 "), std::string::npos) << seen["answer-back kept"];
  // Office 2's notice: its telegram (its reference) passed to the
  // subscriber's answer-back, from the centre and the delivering line.
  EXPECT_PRED2(reads_as, seen["notice"],
               "ЗЦЗЦ 001 С100 014 1||(100 100940/01 0001 #### 21.12)|||ВАША ТЕЛЕГРАММА A/O  |||"
               "(100 100014/01 0001 #### 21.12=|||ПЕРЕДАНА НА А/О 02 100022 АБОНЕ #### 21.12||"
               "ЗУВ-А 100 100022/01 0001 =|||  НННН");
}

}  // namespace
