// Calls through the exchange of the test centre, on the emulated board with
// raw far ends that act as subscribers: subscriber lines 0 and 1 (direction
// 20, number 123020), a trunk to a circuit exchange on line 2 (direction 21,
// 123021), subscriber lines 3, 4 and 5 (direction 24, 123024) and line 6
// (direction 25, 123025), and the operator's processing direction 10
// (123010, no line). Every line runs the real body dial_ckk unless a
// case gives it another; the day's call records are kept in STAT.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "exchange/connect.h"
#include "exchange/exchange.h"
#include "exchange/line.h"
#include "exchange/records.h"
#include "line_fixture.h"
#include "lines/buffer.h"
#include "support/line_centre.h"
#include "support/telegraph.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"

inline std::string call_napr() {
  const char* L = "/050 00%d 0 B 00000000000000000 0 0 00 00 0\n";
  auto line = [&](int l, int place) {
    char b[80];
    std::snprintf(b, sizeof b, "L%03d", l);
    char t[80];
    std::snprintf(t, sizeof t, L, place);
    return std::string(b) + t;
  };
  return LineCentre::napr_head("ЦЕНТР КОММУТАЦИИ") +
         "N020 NAT ZUV-KK ABA 123020 M 000 000 (11111) 0 АБОНЕНТЫ А\n" + line(0, 1) + line(1, 2) +
         "Z123020 A\nE;\n"
         "N021 NAT ZUV-KK KMG 123021 M 000 000 (11111) 0 СТАНЦИЯ\n" + line(2, 1) +
         "Z123021 A\nE;\n"
         "N024 NAT ZUV-KK ABA 123024 M 000 000 (11111) 0 АБОНЕНТЫ Б\n" + line(3, 1) + line(4, 2) + line(5, 3) +
         "Z123024 A\nE;\n"
         "N025 NAT ZUV-KK ABA 123025 M 000 000 (11111) 0 АБОНЕНТ В\n" + line(6, 1) +
         "Z123025 A\nE;\n"
         "N010 NOP ZUV_T  OBT 000010 M 000 000 (11111) 0 ОБРАБОТКА\nZ123010\nE;\n";
}

// A raw far end that behaves as a subscriber's teleprinter: it answers the
// centre's call, confirms its clears and, asked who it is, types its
// answer-back (when it has one).
struct Subscriber {
  zuvtest::FarEnd f;
  std::string heard;        // every byte since the dial
  std::string answer_back;  // typed at every who-are-you (empty: none)
  std::string ao_codes;     // or these codes as they are (a shift at its end)
  bool answers = true;      // answers a call of the centre
  int calls = 0, clears = 0, asked = 0;
  char reg = -1;  // the register of what it prints
  void react() {
    const std::string fresh = f.take();
    heard += fresh;
    for (char c : fresh) {
      if (c == zuvtest::RAW_CALL) {
        ++calls;
        if (answers) f.send(std::string(1, zuvtest::RAW_ANSWER));
      } else if (c == zuvtest::RAW_CLEAR) {
        ++clears;
        f.send(std::string(1, zuvtest::RAW_CLEAR));
      } else if (c == 0 || c == 4 || c == 31) {
        reg = c;
      } else if (c == 13 && reg == 4) {
        // The who-are-you code (figures D): the answer-back, its codes from
        // a fresh register (a shift first).
        ++asked;
        if (!ao_codes.empty()) f.send(ao_codes);
        else if (!answer_back.empty()) f.send(zuvtest::codes_of(answer_back));
      }
    }
  }
  // What its teleprinter printed since the dial (UTF-8).
  std::string printed() const {
    zuvtest::Reg reg = zuvtest::Reg::none;
    return zuvtest::text_of(heard, reg);
  }
};

class ExchangeCalls : public LineCentre {
 protected:
  static constexpr int A = 0, A2 = 1, KMG = 2, B1 = 3, B2 = 4, B3 = 5, C = 6;
  static constexpr int LINES = 7;
  void SetUp() override {
    SetUpCentre(napr_text());
    if (HasFatalFailure()) return;
    for (int n : {20, 21, 24, 25}) {
      STB_ROUTE& d = *TB_NAPR[n];
      ASSERT_NE(&d, nullptr) << n;
      d.net_ctg = 0;
      d.Q_N_INP = 6;
      d.wt_number = 5;
      d.wMaxTmNmb = 2000;
      d.O_GA = 0;
      d.wMinTmGA = 0;
      d.wMinTmDF = 0;
      d.wt_break_cnf = 2;
      d.wt_call_cnf = 3;
      d.wt_cnct = 8;
      d.wt_get_ao = 5;
    }
    for (int l = 0; l < LINES; ++l) {
      TABLIN[l].p_emulat = 0;
      TABLIN[l].state_line = S_PB;
    }
    std::filesystem::create_directories(root + "/STAT");
    NAME_KK_STAT = stat_dir;
    KKS_RAZM = 7;
    ASSERT_EQ(ts_kks_st(), 2);
  }
  // The directions file of the centre; a case may give its own.
  virtual std::string napr_text() const { return call_napr(); }
  void TearDown() override {
    NAME_KK_STAT = nullptr;
    LineCentre::TearDown();
  }

  // Runs the centre with dial_ckk on every line but those given; the
  // script gets the subscribers, dialled in.
  void calls(std::function<void(std::array<Subscriber, LINES>&)> script, std::map<int, proc_body> bodies = {}) {
    for (int l = 0; l < LINES; ++l)
      if (!bodies.count(l)) bodies[l] = dial_ckk;
    run(bodies, [&] {
      std::array<Subscriber, LINES> s;
      subs_ = &s;
      for (int l = 0; l < LINES; ++l) ASSERT_TRUE(s[size_t(l)].f.dial(port(l)));
      pump(2);  // the lines' first clears confirmed
      script(s);
      pump(1);
      subs_ = nullptr;
    });
  }
  // Lets the centre run `s` seconds while every subscriber reacts.
  void pump(double s) {
    for (double t = 0; t < s; t += 0.05) {
      wait_s(0.05);
      if (subs_)
        for (Subscriber& x : *subs_) x.react();
    }
  }
  // The subscriber lifts the handset (a call) and dials.
  void dial(Subscriber& s, const std::string& number) {
    s.f.send(std::string(1, zuvtest::RAW_CALL));
    pump(1.5);
    s.f.type(number);
  }
  void clear(Subscriber& s) { s.f.send(std::string(1, zuvtest::RAW_CLEAR)); }

  // The records of today's call-record file.
  std::vector<S_KK_STAT> records() {
    const std::string f = get("STAT/21122026.KKS");
    std::vector<S_KK_STAT> r;
    for (size_t at = 0; at + KK_STAT_SIZE <= f.size(); at += KK_STAT_SIZE) {
      S_KK_STAT s{};
      kk_stat_decode(reinterpret_cast<const uint8_t*>(f.data() + at), s);
      r.push_back(s);
    }
    return r;
  }

  std::array<Subscriber, LINES>* subs_ = nullptr;
  char stat_dir[16] = "C:\\STAT\\";
};
