// The line dialog steps on the real kernel, a line of the emulated board
// and its scripted far end, on the simulated clock: calls and clears with
// their waiting times, a text sent and interrupted, input read with its
// word delete, doubled characters and distortion rate, the answer-back,
// the lost-timer guard, breaking commands and a pause that keeps what came.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/line_centre.h"
#include "telegram/dialog.h"
#include "telegram/lineerr.h"

namespace {

using zuvtest::FarEnd;

constexpr int LINE = 2;

std::string napr() {
  return LineCentre::napr_head("ЦЕНТР") +
         "N010 NOP ZUV_T  RKG 000010 M 000 000 (11111) 0 ОПЕРАТОРЫ\n"
         "L002/050 001 0 B 00000000000000000 0 0 00 00 0\nE;\n";
}

// What the line's process did: each step's result and when it ended.
struct Step {
  int result;
  uint64_t at;
};
std::vector<Step> g_steps;
std::function<void()> g_body;

void line_body() {
  void* loc = give_mem(540, 0);
  TABLIN[P_LINE].loc_ln = loc;
  InitLocBuffers(P_LINE, static_cast<S_BUFLIN*>(loc));
  g_body();
  for (;;) get_rs_p();
}

void done(int result) { g_steps.push_back({result, plat::mono_ms()}); }

class Dialog : public LineCentre {
 protected:
  void SetUp() override {
    SetUpCentre(napr());
    g_steps.clear();
    STB_ROUTE& np = *TABLIN[LINE].snp;
    np.wt_call_cnf = 3;
    np.wt_break_cnf = 4;
    np.wt_get_ao = 2;
  }
  // Runs `body` in the line's process and `script` as its far end.
  void dialog(std::function<void()> body, std::function<void(FarEnd&)> script) {
    g_body = std::move(body);
    run({{LINE, line_body}}, [&] {
      FarEnd f;
      ASSERT_TRUE(f.dial(port(LINE)));
      script(f);
    });
  }
  // In the script: waits until the line's process has ended n steps.
  static void steps(size_t n, double limit_s = 120) {
    for (double t = 0; g_steps.size() < n && t < limit_s; t += 0.1) wait_s(0.1);
    ASSERT_GE(g_steps.size(), n);
  }
  static void raw(FarEnd& f, char c) { f.send(std::string(1, c)); }
};

TEST_F(Dialog, CallsWaitForTheAnswerAndClearsForTheConfirmation) {
  uint64_t t0 = 0;
  const char* why = nullptr;
  dialog(
      [&] {
        t0 = plat::mono_ms();
        done(put_request());  // nobody answers
        why = ERR_LINE;
        done(put_request());  // answered
        done(0);
        put_break();          // confirmed
        done(0);
      },
      [&](FarEnd& f) {
        steps(1);
        EXPECT_EQ(g_steps[0].result, FALSE);
        EXPECT_NEAR(double(g_steps[0].at - t0), 3000, 200) << "wt_call_cnf";
        EXPECT_EQ(why, ERR_LINE_NO_REQ);
        wait_s(1);
        raw(f, zuvtest::RAW_ANSWER);
        const uint64_t answered = plat::mono_ms();
        steps(2);
        EXPECT_EQ(g_steps[1].result, TRUE);
        EXPECT_NEAR(double(g_steps[1].at - answered), 1000, 200) << "one second after the answer";
        steps(3);
        wait_s(1);
        raw(f, zuvtest::RAW_CLEAR);
        const uint64_t cleared = plat::mono_ms();
        steps(4);
        EXPECT_NEAR(double(g_steps[3].at - cleared), 2000, 200) << "two seconds after the confirmation";
        EXPECT_EQ(f.heard(), std::string("KKJ"));  // two calls and our clear
      });
}

TEST_F(Dialog, ATextIsSentWholeOrEndsWhenTheFarEndTypesIntoIt) {
  const std::string text(60, 'W');
  dialog(
      [&] {
        done(put_text(LINE, text.c_str(), 1));
        done(put_text(LINE, text.c_str(), 1));
        done(put_text(LINE, text.c_str(), 1));
        done(ERR_LINE == ERR_LINE_REM);
      },
      [&](FarEnd& f) {
        // Three characters typed into the output do not end it (raw codes:
        // no shift of a teleprinter comes with them).
        wait_s(2);
        f.send("\x07\x0C\x11");
        steps(1);
        EXPECT_EQ(g_steps[0].result, 2);
        const std::string heard = f.take();
        EXPECT_EQ(std::count(heard.begin(), heard.end(), char(6)), 60) << "every W went out";
        steps(2);
        // Four do.
        wait_s(1);
        f.send("\x07\x0C\x11\x0D");
        steps(4);
        EXPECT_EQ(g_steps[2].result, 15);
        EXPECT_EQ(g_steps[3].result, 1);
      });
}

TEST_F(Dialog, ATextGoesOutFramedByTheStartAndEndSequences) {
  dialog(
      [&] {
        done(put_comm(LINE, "OK", 0, 1));
        TABLIN[LINE].type_line = tln_OBT;  // a processing position ends it short
        done(put_comm(LINE, "OK", 0, 1));
      },
      [&](FarEnd& f) {
        steps(2);
        EXPECT_EQ(g_steps[0].result, 2);
        EXPECT_EQ(g_steps[1].result, 2);
        // Three Russian shifts, CR LF; the Latin shift, O K; LF LF LF CR and
        // six figures shifts. Then the same with LF CR at its end.
        const std::string begin("\x1F\x1F\x1F\x1D\x17\x00\x1C\x01", 8);
        EXPECT_EQ(f.heard(), begin + "\x17\x17\x17\x1D\x04\x04\x04\x04\x04\x04" + begin + "\x17\x1D");
      });
}

TEST_F(Dialog, InputIsReadWithItsWordDeleteAndDoubledCharacters) {
  TABLIN[LINE].sign_edit = 1;
  std::vector<std::string> got;
  auto read = [&](int line) {
    ACT_PROC = SIORS{};  // no event of its own to start with
    buf_kyw(line, 0, 0);
    timer_start_n(line, 60);
    logical dist = FALSE;
    done(read_comm(line, "=", 1, &dist));
    std::string s;  // what the area holds up to its write position
    buf_kyr(line, 0, 0);
    uint8_t c;
    for (int k = buf_get_kyw(line, 0); k > 0 && buf_read(line, 0, &c); --k) s += char(c);
    got.push_back(s);
  };
  dialog(
      [&] {
        pause(LINE, 2);  // the start and the far end's call go by
        read(LINE);
        read(LINE);
        TABLIN[LINE].t_req_break = 1;
        read(LINE);
      },
      [&](FarEnd& f) {
        wait_s(3);
        f.type("AB CDЬЬ=");
        steps(1);
        EXPECT_EQ(g_steps[0].result, 0) << "the end character at position 0";
        EXPECT_EQ(got[0], "AB ");
        f.type("''++??" "=");
        steps(2);
        EXPECT_EQ(got[1], "\xD4\xB2\xDF");
        f.type("??");
        steps(3);
        EXPECT_EQ(g_steps[2].result, 1) << "the far end asks to clear";
      });
}

TEST_F(Dialog, DistortionsAreAllowedOnePerFull300Characters) {
  std::vector<int> results;
  dialog(
      [&] {
        pause(LINE, 2);
        for (int k = 0; k < 2; ++k) {
          ACT_PROC = SIORS{};
          buf_kyw(LINE, 0, 0);
          timer_start_n(LINE, 60);
          logical dist = FALSE;
          done(read_comm(LINE, "=", 1, &dist));
          done(dist);
        }
      },
      [&](FarEnd& f) {
        wait_s(3);
        f.type(std::string(299, 'W'));  // its Latin shift is not stored
        raw(f, zuvtest::RAW_DISTORTED);
        f.type("=");
        steps(2);
        EXPECT_EQ(g_steps[0].result, 33);
        EXPECT_EQ(g_steps[1].result, TRUE);
        f.type(std::string(300, 'W'));
        raw(f, zuvtest::RAW_DISTORTED);
        f.type("=");
        steps(4);
        EXPECT_EQ(g_steps[2].result, 0);
      });
}

TEST_F(Dialog, TheAnswerBackIsAskedTwiceAtMost) {
  char aut[21] = {};
  const char* why = nullptr;
  uint64_t t0 = 0;
  dialog(
      [&] {
        pause(LINE, 2);
        t0 = plat::mono_ms();
        done(get_ao(LINE, aut));
        why = ERR_LINE;
        done(get_ao(LINE, aut));
      },
      [&](FarEnd& f) {
        steps(1);
        EXPECT_EQ(g_steps[0].result, FALSE);
        EXPECT_EQ(why, ERR_LINE_AO);
        EXPECT_NEAR(double(g_steps[0].at - t0), 2000 + 1000 + 2000, 300) << "two waits and a pause";
        f.take();
        wait_s(0.5);
        f.type("12345 ZUVTEST OFFICE");
        steps(2);
        EXPECT_EQ(g_steps[1].result, TRUE);
        EXPECT_STREQ(aut, "\xF8" "12345 \xF9ZUVTEST OFFI") << "20 characters, shifts as they came";
        const std::string asked = f.take();
        EXPECT_NE(asked.find('\x04'), std::string::npos);  // the figures shift first
      });
}

TEST_F(Dialog, TheSixthAttentionWithoutATimerEndsAWait) {
  dialog(
      [&] {
        get_rs_p();
        done(get_who(LINE));
      },
      [&](FarEnd& f) {
        wait_s(1);
        timer_end_n(LINE);  // the step's timer is lost
        for (int k = 0; k < 5; ++k) raw(f, 'D');
        wait_s(1);
        EXPECT_TRUE(g_steps.empty()) << "five attentions do not end it";
        EXPECT_EQ(TABLIN[LINE].signal, 1) << "each one noted for the body";
        raw(f, 'D');
        steps(1);
        EXPECT_EQ(g_steps[0].result, 4);
      });
}

TEST_F(Dialog, CommandsBreakStepsByTheirRules) {
  dialog(
      [&] {
        done(get_break(LINE, 30));
        done(TABLIN[LINE].num_ck);
        done(get_break(LINE, 30));
      },
      [&](FarEnd&) {
        TABLIN[LINE].sign_r = 1;
        TABLIN[LINE].state_line = S_BP1;
        send_yk(LINE, 3, 0, 0);  // a rocket does not break the rocket mode
        send_yk(LINE, 7, 1, 2);  // another command is kept, not acted on
        wait_s(2);
        EXPECT_TRUE(g_steps.empty());
        EXPECT_EQ(TABLIN[LINE].num_ck, 7);
        EXPECT_EQ(TABLIN[LINE].p_ck1, 1);
        EXPECT_EQ(TABLIN[LINE].p_ck2, 2);
        send_yk(LINE, 4, 3, 0);  // a block does
        steps(2);
        EXPECT_EQ(g_steps[0].result, 11);
        EXPECT_EQ(g_steps[1].result, 4);
        TABLIN[LINE].state_line = S_PB;
        send_yk(LINE, 3, 0, 0);
        steps(3);
        EXPECT_EQ(g_steps[2].result, 11);
      });
}

TEST_F(Dialog, APauseKeepsTheCallAndTheCommandForTheNextWait) {
  TABLIN[LINE].type_line = tln_RKG;
  std::vector<std::pair<int, int>> after;
  dialog(
      [&] {
        pause(LINE, 3);
        done(0);
        for (int k = 0; k < 2; ++k) {
          get_rs_p();
          after.push_back({int(ACT_PROC.sourc), int(ACT_PROC.s)});
        }
        done(ACT_PROC.p.inf[0]);
      },
      [&](FarEnd& f) {
        wait_s(1);
        raw(f, zuvtest::RAW_CALL);
        send_yk(LINE, 7, 42, 0);
        wait_s(1);
        EXPECT_TRUE(g_steps.empty()) << "the pause goes on";
        steps(2);
        EXPECT_EQ(after, (std::vector<std::pair<int, int>>{{EV_LINE, CODE_CALL}, {EV_CMD, 7}}));
        EXPECT_EQ(g_steps[1].result, 42) << "the command keeps its values";
        (void)f;
      });
}

}  // namespace
