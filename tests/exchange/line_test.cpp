// The exchange line process on the real kernel with emulated far ends:
// the clearing of a line and its two windows, the waits of the signalling
// helpers and what cuts each short, the answer-back request, the blocked
// and restore states of a trunk and of a subscriber line.
#include <vector>

#include "exchange/line.h"
#include "exchange/records.h"
#include "kernel/ring.h"
#include "line_fixture.h"

namespace {

using zuvtest::FarEnd;
const std::string CLEAR_S(1, zuvtest::RAW_CLEAR), CALL_S(1, zuvtest::RAW_CALL);

// The case a line's process runs when the script sends it command 99 (the
// number in the first word), and what it gave.
struct Probe {
  static inline std::vector<int> results, states;
  static inline std::function<int(int)> fn;
  static void body() {
    set_up_block();
    TABLIN[P_LINE].state_line = S_PB;
    for (;;) {
      get_rs_p();
      if (ACT_PROC.sourc != EV_CMD) continue;
      if (ACT_PROC.s == 99) results.push_back(fn(int16_t(ACT_PROC.p.inf[0])));
      else if (ACT_PROC.s == CKK_STATE) states.push_back(int16_t(ACT_PROC.p.inf[0]));
    }
  }
  // The running line's block as dial_ckk lays it out.
  static void set_up_block() { exchange_block(); }
  static void reset(std::function<int(int)> f) {
    results.clear();
    states.clear();
    fn = std::move(f);
  }
};

// A clear confirmed and then quiet leaves the line idle (1); a call within
// 9 ticks of 55 ms of the confirmation sends the line to restore (3); one
// in the 18 ticks after is a new call (2); no confirmation is 0 and restore.
TEST_F(ExchangeLines, ClearingAndItsTwoWindows) {
  struct Case {
    const char* what;
    bool confirm;
    double call_after;  // seconds after the confirmation; < 0 none
    int result;
    bool restore;
  } cases[] = {
      {"confirmed, then quiet", true, -1, 1, false},
      {"a call 0.3 s after the confirmation", true, 0.3, 3, true},
      {"a call 0.8 s after the confirmation", true, 0.8, 2, false},
      {"no confirmation", false, -1, 0, true},
  };
  Probe::reset([](int) { return ckk_break(); });
  std::vector<std::string> heard;
  run({{AB, Probe::body}}, [&] {
    FarEnd f;
    ASSERT_TRUE(f.dial(port(AB)));
    wait_s(1);
    for (const Case& c : cases) {
      f.take();
      send_yk(AB, 99, 0, 0);
      wait_s(0.2);
      heard.push_back(signals(f.take()));
      if (c.confirm) f.send(std::string(1, zuvtest::RAW_CLEAR));
      if (c.call_after >= 0) {
        wait_s(c.call_after);
        f.send(std::string(1, zuvtest::RAW_CALL));
      }
      wait_s(3);
    }
  });
  ASSERT_EQ(Probe::results.size(), std::size(cases));
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].what);
    EXPECT_EQ(heard[k], "J") << "the line is cleared first";
    EXPECT_EQ(Probe::results[k], cases[k].result);
  }
  EXPECT_EQ(Probe::states, (std::vector<int>{S_CB, S_CB})) << "restore after the quick call and the silence";
}


// Which events cut each helper's wait short, and its result.
TEST_F(ExchangeLines, WhatCutsEachWaitShort) {
  enum Event { NONE, CHAR, CLEAR, STATE, CMD3, CMD20 };
  const char* const event_name[] = {"nothing", "a character", "a clear", "a state command", "command 3", "command 20"};
  struct Row {
    const char* helper;
    int result[6];  // by event
    bool early[6];  // the result came at the event, not at the time-out
  } rows[] = {
      {"ckk_pause(3)", {1, 1, 0, 0, 1, 0}, {0, 0, 1, 1, 0, 1}},
      {"ckk_pause_ms(3000)", {1, 1, 0, 0, 1, 0}, {0, 0, 1, 1, 0, 1}},
      // A clear ends the request after a pause of 3 s.
      {"ckk_get_auto(100 ms)", {10, 10, 11, 12, 10, 10}, {0, 0, 0, 1, 0, 0}},
      {"wait_FP_ckk(20)", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
  };
  TABLIN[AB].snp->wt_get_ao = 3;  // the answer-back wait
  Probe::reset([](int helper) {
    TABLIN[P_LINE].state_line = S_PB;
    char text[32];
    switch (helper) {
      case 0: return ckk_pause(3);
      case 1: return ckk_pause_ms(3000);
      case 2: return ckk_get_auto(text, 100);
      default: return wait_FP_ckk(20);
    }
  });
  std::vector<size_t> at_event;
  run({{AB, Probe::body}}, [&] {
    FarEnd f;
    ASSERT_TRUE(f.dial(port(AB)));
    wait_s(1);
    for (int h = 0; h < 4; ++h)
      for (int e = NONE; e <= CMD20; ++e) {
        send_yk(AB, 99, int16_t(h), 0);
        wait_s(0.5);
        switch (e) {
          case CHAR: f.type("A"); break;
          case CLEAR: f.send(std::string(1, zuvtest::RAW_CLEAR)); break;
          case STATE: send_yk(AB, CKK_STATE, S_BD, 0); break;
          case CMD3: send_yk(AB, 3, 0, 0); break;
          case CMD20: send_yk(AB, CKK_CALL_OUT, KMG, 0); break;
          default: break;
        }
        wait_s(0.5);
        at_event.push_back(Probe::results.size());
        wait_s(25);
        f.take();
      }
  });
  ASSERT_EQ(Probe::results.size(), 24u);
  for (int h = 0; h < 4; ++h)
    for (int e = 0; e < 6; ++e) {
      SCOPED_TRACE(std::string(rows[h].helper) + " and " + event_name[e]);
      const size_t k = size_t(h * 6 + e);
      EXPECT_EQ(Probe::results[k], rows[h].result[e]);
      EXPECT_EQ(at_event[k] == k + 1, rows[h].early[e]);
    }
}

// The answer-back request keeps exactly 20 characters (register shifts
// among them); a line signal in between is no character of it.
TEST_F(ExchangeLines, TheAnswerBackStopsAtTwentyCharacters) {
  static std::string text;
  Probe::reset([](int) {
    char t[32];
    const int r = ckk_get_auto(t, 100);
    text = t;
    return r;
  });
  std::string request;
  run({{AB, Probe::body}}, [&] {
    FarEnd f;
    ASSERT_TRUE(f.dial(port(AB)));
    wait_s(1);
    f.take();
    send_yk(AB, 99, 0, 0);
    wait_s(0.5);
    request = f.take();
    f.type("ABCDEFGHIJ");
    f.send(std::string(1, zuvtest::RAW_ANSWER));
    f.type("KLMNOPQRSTUVWXY");
    wait_s(2);
  });
  EXPECT_EQ(Probe::results, (std::vector<int>{13}));
  // The teleprinter's Latin shift is a character of the answer-back.
  EXPECT_EQ(text, "\xF9" "ABCDEFGHIJKLMNOPQRS");
  EXPECT_FALSE(request.empty()) << "the who-are-you request went out";
}

}  // namespace

namespace {

// The idle state on the real body: a call is answered with 208 and "GA",
// the number taken, and a number that no direction of the exchange has is
// told "NP" and cleared; a line that takes no calls (t_out) clears at
// once after the answer.
TEST_F(ExchangeLines, AnIncomingCallIsAnsweredNumberedAndCleared) {
  STB_ROUTE& d = *TABLIN[AB].snp;
  d.net_ctg = 0;
  d.Q_N_INP = 3;
  d.C_ADD = 100000;
  d.wt_number = 5;
  d.wMaxTmNmb = 2000;
  d.O_GA = 0;
  d.pr_Imp_OGA = 0;
  TABLIN[AB].state_line = S_PB;
  TABLIN[AB2].state_line = S_PB;
  TABLIN[AB2].type_trans = t_out;
  std::string first, answer, printed, after, answer2, after2, told;
  t_stln state_after = t_stln(0);
  int busy_after = -1;
  run({{AB, dial_ckk}, {AB2, dial_ckk}}, [&] {
    FarEnd a, b;
    ASSERT_TRUE(a.dial(port(AB)));
    ASSERT_TRUE(b.dial(port(AB2)));
    wait_s(0.5);
    first = signals(a.take());
    a.send(CLEAR_S);  // the idle state's first clear confirmed
    b.send(CLEAR_S);
    wait_s(2);
    a.take();
    b.take();
    a.send(CALL_S);
    b.send(CALL_S);
    wait_s(2);
    const std::string raw = a.take();
    answer = signals(raw);
    zuvtest::Reg reg = zuvtest::Reg::none;
    printed = zuvtest::text_of(raw, reg);
    answer2 = signals(b.take());
    a.type("201");
    std::string rest;
    for (int k = 0; k < 80 && signals(rest).empty(); ++k) {
      wait_s(0.5);
      rest += a.take();
    }
    after = signals(rest);
    reg = zuvtest::Reg::none;
    told = zuvtest::text_of(rest, reg);
    a.send(CLEAR_S);
    wait_s(2);
    state_after = state(AB);
    busy_after = TABLIN[AB].busy;
  });
  EXPECT_EQ(first, "J");
  EXPECT_EQ(answer, "M") << "208 first";
  EXPECT_NE(printed.find("GA"), std::string::npos) << printed;
  EXPECT_EQ(answer2.substr(0, 2), "MJ") << "a t_out line answers and clears";
  // The direction's own network is the telegraph network: the number is
  // none of the exchange's, the caller is told so and cleared.
  EXPECT_NE(told.find("NP"), std::string::npos) << told;
  EXPECT_EQ(after, "J") << "cleared once the caller was told";
  EXPECT_EQ(state_after, S_PB);
  EXPECT_EQ(busy_after, 0);
}

}  // namespace

namespace {

// The service numbers on the caller's line: the echo sends back what is
// typed until the caller clears (11); the test text names its distortion;
// the system number wants the caller's whole answer-back first, and a
// short one ends the call with a clear (12).
TEST_F(ExchangeLines, ServiceNumbersAnswerOnTheCallersLine) {
  Probe::reset([](int which) {
    switch (which) {
      case 0: return int(fun_repeat());
      case 1: return int(fun_test_0(20));
      default: return int(fun_system());
    }
  });
  std::string echoed, test_text, system_heard;
  run({{AB, Probe::body}}, [&] {
    FarEnd f;
    ASSERT_TRUE(f.dial(port(AB)));
    wait_s(1);
    f.take();
    send_yk(AB, 99, 0, 0);
    wait_s(0.3);
    f.type("ABC");
    wait_s(2);
    zuvtest::Reg reg = zuvtest::Reg::none;
    echoed = zuvtest::text_of(f.take(), reg);
    f.send(CLEAR_S);
    wait_s(1);
    send_yk(AB, 99, 1, 0);
    wait_s(25);
    reg = zuvtest::Reg::none;
    test_text = zuvtest::text_of(f.take(), reg);
    f.send(CLEAR_S);
    wait_s(4);
    f.take();
    send_yk(AB, 99, 2, 0);
    wait_s(4.5);
    f.type("SHORT");  // five characters, no more
    wait_s(15);
    system_heard = signals(f.take());
  });
  ASSERT_EQ(Probe::results.size(), 3u);
  EXPECT_EQ(Probe::results[0], s_BRK_INP);
  EXPECT_EQ(echoed, "ABC");
  EXPECT_EQ(Probe::results[1], s_BRK_INP);
  EXPECT_NE(test_text.find("(20):-"), std::string::npos) << test_text;
  EXPECT_EQ(Probe::results[2], s_BRK_OUT);
  EXPECT_EQ(system_heard, "J") << "the call cleared after the short answer-back";
}

// The echo, the answer-back and the test numbers keep their 10-s step for
// as long as the caller stays, and each step adds to the call's duration.
TEST_F(ExchangeLines, ServiceNumbersCountTheCallsDurationEveryTenSeconds) {
  static std::vector<int32_t> durations;
  durations.clear();
  Probe::reset([](int which) {
    S_KK_STAT rec{};
    t_locln_ab* loc = ab_loc(P_LINE);
    loc->STAT = &rec;
    const int r = which == 0 ? int(fun_repeat()) : which == 1 ? int(fun_auto()) : int(fun_test_0(0));
    loc->STAT = nullptr;
    durations.push_back(rec.stime);
    return r;
  });
  run({{AB, Probe::body}}, [&] {
    FarEnd f;
    ASSERT_TRUE(f.dial(port(AB)));
    wait_s(1);
    f.take();
    for (int k = 0; k < 3; ++k) {
      send_yk(AB, 99, int16_t(k), 0);
      wait_s(35);
      f.send(CLEAR_S);
      wait_s(5);
      f.take();
    }
  });
  EXPECT_EQ(durations, (std::vector<int32_t>{30, 30, 30}));
}

}  // namespace
