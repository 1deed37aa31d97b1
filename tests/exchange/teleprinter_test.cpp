// The exchange's lines with teleprinter far ends of the emulated board
// (what a person types on a socket, UTF-8): the board confirms the
// exchange's commands to it and keeps them off the teleprinter's paper,
// and the teleprinter answers the centre's call, its clear and
// who-are-you by itself, so it can be called.
#include <string>
#include <vector>

#include "call_fixture.h"
#include "exchange/signals.h"
#include "kernel/timers.h"
#include "line_fixture.h"
#include "lines/rsl.h"
#include "platform/clock.h"
#include "platform/settings.h"

namespace {

// Line AB (0) is a teleprinter.
class TeleprinterLine : public ExchangeLines {
 protected:
  void board_settings() override { plat::settings_set("emulator.3F8", "far.0", "tty"); }
};

// The case a line's process runs when the script sends it command 99 (the
// number in the first word): what it gave and how long it took (ms).
struct Step {
  static inline std::vector<int> results;
  static inline std::vector<uint64_t> took;
  static inline std::function<int(int)> fn;
  static void body() {
    TABLIN[P_LINE].state_line = S_PB;
    for (;;) {
      get_rs_p();
      if (ACT_PROC.sourc != EV_CMD || ACT_PROC.s != 99) continue;
      timer_start_n(P_LINE, 10);  // the line's running normal timer, as in its idle state
      const uint64_t from = plat::mono_ms();
      results.push_back(fn(int16_t(ACT_PROC.p.inf[0])));
      took.push_back(plat::mono_ms() - from);
    }
  }
};

// The exchange's board commands on a line, each waited on as the exchange
// does: confirmed once the line has held the stop they ask for, or at once,
// never after the 10-s wait; a ',' that begins no command is output and
// confirms nothing. None reaches the teleprinter; a failure signal after
// its command prints as it is.
TEST_F(TeleprinterLine, TheBoardConfirmsItsCommandsAndPrintsNoneOfThem) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;  // empty: the failure signal NP
    int result;
    uint64_t lo_ms, hi_ms;
    const char* printed;
  } cases[] = {
      {"a stop of 400 units of 5 ms", {44, 118, 3, 16}, 1, 2000, 2100, ""},
      {"an impulse of 40 units", {44, 119, 0, 40}, 1, 200, 300, ""},
      {"a signalling step", {43, 118, 10}, 1, 0, 100, ""},
      {"the end mark of a service signal", {33}, 1, 0, 100, ""},
      {"a ',' and a code: no command", {44, 5}, 0, 9900, 10100, nullptr},
      {"the failure signal NP", {}, 1, 2000, 4000, "\nNP\n"},  // a teleprinter's CR prints nothing
  };
  Step::results.clear();
  Step::took.clear();
  static const Case* now;
  Step::fn = [](int) {
    if (now->bytes.empty()) return int(ckk_out_sign(s_NP, '2'));
    for (uint8_t b : now->bytes) put_rs_byte(P_LINE, b);
    return wait_FP_ckk(10);
  };
  std::vector<std::string> printed;
  run({{AB, Step::body}}, [&] {
    zuvtest::FarEnd tty;
    ASSERT_TRUE(tty.dial(port(AB)));
    wait_s(1);
    tty.take();
    for (const Case& c : cases) {
      now = &c;
      send_yk(AB, 99, 0, 0);
      wait_s(12);
      printed.push_back(tty.take());
    }
  });
  ASSERT_EQ(Step::results.size(), std::size(cases));
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Step::results[k], c.result);
    EXPECT_GE(Step::took[k], c.lo_ms);
    EXPECT_LE(Step::took[k], c.hi_ms);
    if (c.printed) {
      EXPECT_EQ(printed[k], c.printed);
    }
  }
}

// C (line 6) is a teleprinter with an answer-back of its own.
class TeleprinterCalls : public ExchangeCalls {
 protected:
  void board_settings() override {
    plat::settings_set("emulator.3F8", "far.6", "tty");
    plat::settings_set("emulator.3F8", "answer_back.6", "02 123025 ТЛТ");
  }
};

// A caller on a raw far end dials C: C's teleprinter answers the call and
// gives its answer-back, the answer-backs are exchanged and what each
// types prints at the other; the caller clears, C confirms and its line is
// idle again, ready for the next call.
TEST_F(TeleprinterCalls, ATeleprinterFarEndTakesACall) {
  TABLIN[A].sign_edit = 1;  // the answer-backs are exchanged
  std::string at_a, at_c;
  t_stln c_after = t_stln(0);
  calls([&](std::array<Subscriber, LINES>& s) {
    s[A].answer_back = "ABONENT A SUBSCRIBE";
    const size_t from = s[C].heard.size();
    dial(s[A], "123025");
    pump(12);
    s[C].f.send("ПРИВЕТ А\n");
    pump(4);
    s[A].f.type("HELLO C\n");
    pump(4);
    clear(s[A]);
    pump(5);
    at_a = s[A].printed();
    at_c = s[C].heard.substr(from);
    c_after = TABLIN[C].state_line;
  });
  EXPECT_NE(at_a.find("DF"), std::string::npos) << "the caller is through: " << at_a;
  EXPECT_NE(at_a.find("02 123025 ТЛТ"), std::string::npos) << at_a;
  EXPECT_NE(at_a.find("ПРИВЕТ А"), std::string::npos) << at_a;
  EXPECT_NE(at_c.find("ABONENT A SUBSCRIBE"), std::string::npos) << at_c;
  EXPECT_NE(at_c.find("HELLO C"), std::string::npos) << at_c;
  EXPECT_EQ(c_after, S_PB) << "the clear confirmed: no restore";
  const std::vector<S_KK_STAT> r = records();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].line2, C);
  EXPECT_EQ(r[0].signal, s_BRK_INP) << "the caller cleared";
}

}  // namespace
