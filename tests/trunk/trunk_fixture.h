// Two trunk lines of the test centre joined back to back: line 2 (direction
// 20, the trunk to centre 200) and line 3 (direction 21, the trunk to
// centre 300), both on sector 1, each with a raw far end of the emulated
// board; the script relays the 5-bit codes of one far end to the other
// (line signals stay on their own side), so that the two trunk processes
// talk to each other as two centres do. An office direction 30 (index
// 123250) takes what the trunks receive; the processing direction 10 the
// operator's copies, the dispatcher direction 40 (index 123940) the line
// notices.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "store/route.h"
#include "support/line_centre.h"
#include "support/telegraph.h"
#include "trunk/mag.h"
#include "trunk/trunk.h"

inline std::string trunk_napr(const char* flags = "01001000000000000") {
  std::string f(flags);
  return LineCentre::napr_head("ЦЕНТР МАГИСТРАЛЕЙ") + "N010 NOP ZUV_T  OBT 000010 M 000 000 (11111) 0 ОБРАБОТКА\n"
         "L010/050 001 0 B 00000000000000000 0 0 00 00 0\nZ123900\nE;\n"
         "N020 NOP ZUV_T  MAG 000020 M 000 000 (11111) 0 ЦЕНТР 200\n"
         "L002/050 001 0 B " + f + " 0 0 00 00 0\nI200\nE;\n"
         "N021 NOP ZUV_T  MAG 000021 M 000 000 (11111) 0 ЦЕНТР 300\n"
         "L003/050 001 0 B " + f + " 0 0 00 00 0\nI300\nE;\n"
         "N030 NOP ZUV_T  ODP 123456 M 000 000 (11111) 0 ОТДЕЛЕНИЕ\n"
         "L004/050 003 0 B 00000000000000000 0 0 00 00 0\nZ123250\nE;\n"
         "N040 NOP ZUV_T  DSP 000040 M 000 000 (11111) 0 ДИСПЕТЧЕР\n"
         "L005/050 001 0 B 00000000000000000 0 0 00 00 0\nZ123940\nE;\n";
}

class TrunkLines : public LineCentre {
 protected:
  static constexpr int A = 2, B = 3;
  void SetUp() override { SetUpCentre(trunk_napr()); }

  // Runs fn in the process of line A with its trunk block set up (a
  // 10-second tick, nothing started), while the centre's clock runs.
  void in_trunk(std::function<void()> fn) {
    body_ = std::move(fn);
    ran_ = false;
    run({{A, [] {
           init_mag_ln();
           LM().lin_timer = 10;
           body_();
           ran_ = true;
           for (;;) get_rs_p();
         }}},
        [] { wait_s(3); });
    EXPECT_TRUE(ran_) << "the trunk's process ran the case to its end";
  }

  static t_stln state(int line) { return TABLIN[line].state_line; }
  static t_loclnm& loc(int line) { return *mag_loc(line); }

  // The combinations a far end heard, as their type digits ("11", "00", ...),
  // read from the raw codes.
  static std::vector<std::string> combinations(const std::string& codes) {
    static const char digit[32] = {0, 0, '1', '7', 0, 0, '2', 0, 0, 0, '6', 0, 0, 0, 0, '3',
                                   0, 0, '0', '8', 0, '4', 0, 0, 0, 0, 0, 0, '9', 0, '5', 0};
    std::vector<std::string> v;
    const std::string head = "\x19\x19\x19\x19\x04\x04";
    for (size_t k = codes.find(head); k != std::string::npos; k = codes.find(head, k + 1)) {
      if (k + 9 > codes.size()) break;
      const char d1 = digit[uint8_t(codes[k + 7])], d2 = digit[uint8_t(codes[k + 8])];
      if (d1 && d2) v.push_back(std::string{d1, d2});
    }
    return v;
  }

  // The two far ends, joined.
  struct Link {
    zuvtest::FarEnd a, b;
    std::string heard_a, heard_b;  // the 5-bit codes each line sent
    bool cut = false;              // the channel is broken: nothing passes
    bool cut_to_a = false;         // only B's codes are lost
    double clock = 0;
    void pass(zuvtest::FarEnd& from, zuvtest::FarEnd& to, std::string& log, bool lost = false) {
      std::string codes;
      for (char c : from.take())
        if (uint8_t(c) < 32) codes += c;
      log += codes;
      if (!cut && !lost && !codes.empty()) to.send(codes);
    }
    // The relay's step: the channel's delay.
    static constexpr double STEP = 1.0;
    void run(double seconds) {
      for (double t = 0; t < seconds; t += STEP) {
        wait_s(STEP);
        // The clock's attention round every 3 seconds: the lines look into
        // their queues.
        if (int(clock += STEP) % 3 == 0 && clock - int(clock) < STEP) att_all();
        pass(a, b, heard_a);
        pass(b, a, heard_b, cut_to_a);
      }
    }
    // Runs until cond holds or the time is up; true when it held.
    template <class F>
    bool until(double seconds, F cond) {
      for (double t = 0; t < seconds; t += STEP) {
        if (cond()) return true;
        run(STEP);
      }
      return cond();
    }
  };
  static void dial(Link& l, int pa, int pb) {
    ASSERT_TRUE(l.a.dial(pa));
    ASSERT_TRUE(l.b.dial(pb));
  }

 private:
  static inline std::function<void()> body_;
  static inline bool ran_ = false;
};
