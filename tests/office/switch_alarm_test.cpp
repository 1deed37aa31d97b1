// The channel-switch pair and the remote alarm line on the real kernel with
// raw far ends on the simulated clock. What a line sends is taken from the
// line-event hook (the codes the process put on its line), so that the
// signals the board has no code for are seen as well.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "config/lines.h"
#include "config/linestate.h"
#include "console/syswin.h"
#include "kernel/ring.h"
#include "lines/mtk2.h"
#include "office/alarm.h"
#include "office/office.h"
#include "office/switch.h"
#include "platform/emulator/board_emulator.h"
#include "standby/standby.h"
#include "support/line_centre.h"
#include "tables/linetrace.h"

namespace {

using zuvtest::FarEnd;

// Direction 50: the switch pair on lines 2 and 3 (sections 3 and 4) and a
// lone line 4 of section 5; direction 60: the alarm line 5.
std::string panel_napr() {
  return LineCentre::napr_head("ЦЕНТР") + R"(N050 NOP ZUV_T  SWT 000050 M 000 000 (11111) 0 КОММУТАТОР
L002/050 003 0 B 00000000000000000 0 0 00 00 0
L003/050 004 0 B 00000000000000000 0 0 00 00 0
L004/050 005 0 B 00000000000000000 0 0 00 00 0
E;
N060 NOP ZUV_T  ALR 000060 M 000 000 (11111) 0 СИГНАЛИЗАЦИЯ
L005/050 001 0 B 00000000000000000 0 0 00 00 0
E;
)";
}

// The codes each line sent, as the line-event hook saw them.
std::vector<std::pair<int, uint8_t>> SENT;
int record_sent(SIORS* ev, char dir) {
  if (dir == 'W' && ev->sourc == EV_LINE) SENT.emplace_back(int(ev->line), ev->s);
  return 0;
}

class PanelLines : public LineCentre {
 protected:
  void SetUp() override {
    SetUpCentre(panel_napr());
    saved_ = TRACEHOOK;
    TRACEHOOK.shown = record_sent;
    P_VIZ = 1;
    SENT.clear();
  }
  void TearDown() override {
    P_VIZ = 0;
    TRACEHOOK = saved_;
    LineCentre::TearDown();
  }
  // What line l sent since the last look: signals as their codes, the
  // characters (register shifts left out) as 'c'.
  static std::vector<int> sent(int l) {
    std::vector<int> v;
    std::vector<std::pair<int, uint8_t>> rest;
    for (auto [line, c] : SENT) {
      if (line != l) {
        rest.emplace_back(line, c);
        continue;
      }
      if (valid_ascii_p(c)) v.push_back(c);
      else if (c == 208 || c == 245 || c == 246 || c == 250 || c == 253) v.push_back(c);
    }
    SENT = rest;
    return v;
  }
  // The pair on lines A and B with their far ends dialled, once both have
  // started.
  void pair(std::function<void(zuvtest::FarEnd&, zuvtest::FarEnd&)> body);
  static t_stln st(int l) { return t_stln(TABLIN[l].state_line); }
  static int partner(int l) { return switch_partner(l); }
  TraceHooks saved_{};
};

constexpr int A = 2, B = 3, LONE = 4, ALR = 5;
constexpr char RUSSIAN_SHIFT = 31;  // its 5-bit code

void PanelLines::pair(std::function<void(FarEnd&, FarEnd&)> body) {
  run({{A, SwitchPnl}, {B, SwitchPnl}}, [&] {
    FarEnd fa, fb;
    ASSERT_TRUE(fa.dial(port(A)));  // far ends present: no held clear on the lines
    ASSERT_TRUE(fb.dial(port(B)));
    wait_s(2);
    body(fa, fb);
  });
}

TEST_F(PanelLines, APairShakesHandsAndCarriesCallAnswerTextAndOneClear) {
  run({{A, SwitchPnl}, {B, SwitchPnl}, {LONE, SwitchPnl}}, [&] {
    FarEnd fa, fb;
    ASSERT_TRUE(fa.dial(port(A)));  // far ends present: no held clear on the lines
    ASSERT_TRUE(fb.dial(port(B)));
    wait_s(2);
    EXPECT_EQ(st(A), S_BA);
    EXPECT_EQ(st(B), S_BA);
    EXPECT_EQ(partner(A), B);
    EXPECT_EQ(partner(B), A);
    EXPECT_EQ(st(LONE), S_BD) << "section 5 has no section 6";
    EXPECT_EQ(partner(LONE), -1);
    SENT.clear();
    // The call from A's far end is passed to B, which calls its far end.
    fa.send(std::string(1, zuvtest::RAW_CALL));
    wait_s(1);
    EXPECT_EQ(sent(B), (std::vector<int>{245}));
    // B's far end answers: B is through, A answers its caller with 208.
    fb.send(std::string(1, zuvtest::RAW_ANSWER));
    wait_s(1);
    EXPECT_EQ(st(B), S_PB);
    EXPECT_EQ(st(A), S_PB);
    EXPECT_EQ(sent(A), (std::vector<int>{208}));
    // Text both ways.
    fa.type("ABC");
    wait_s(2);
    EXPECT_EQ(sent(B), (std::vector<int>{249, 'A', 'B', 'C'})) << "the Latin shift passes too";
    fb.type("XY");
    wait_s(2);
    EXPECT_EQ(sent(A), (std::vector<int>{249, 'X', 'Y'}));
    // A clear from A's far end is passed once and echoed once.
    fa.send(std::string(3, zuvtest::RAW_CLEAR));
    wait_s(2);
    EXPECT_EQ(sent(B), (std::vector<int>{246}));
    EXPECT_EQ(sent(A), (std::vector<int>{246}));
    // Without a partner the lone line ignores its line.
    FarEnd fl;
    ASSERT_TRUE(fl.dial(port(LONE)));
    fl.type("A");
    wait_s(1);
    EXPECT_EQ(sent(LONE), (std::vector<int>{}));
  });
}

TEST_F(PanelLines, ALineNotThroughCallsItsFarEndForTheFirstCharacter) {
  pair([&](FarEnd& fa, FarEnd& fb) {
    // B's far end answers at once: B goes through, A enters S_PB too.
    fb.send(std::string(1, zuvtest::RAW_ANSWER));
    wait_s(1);
    ASSERT_EQ(st(A), S_PB);
    // A clear from A's far end ends A's connection (isReq clear) ...
    fa.send(std::string(1, zuvtest::RAW_CLEAR));
    wait_s(1);
    SENT.clear();
    // ... so a character from B makes A call its far end instead.
    fb.type("Q");
    wait_s(1);
    EXPECT_EQ(sent(A), (std::vector<int>{245, 245})) << "for the shift and for the letter";
  });
}

// Blocking one line of a pair blocks both and clears both far ends;
// freeing either frees both; a blocked line refuses characters and calls.
TEST_F(PanelLines, TheOperatorsStateGoesToBothLines) {
  pair([&](FarEnd& fa, FarEnd& fb) {
    fb.send(std::string(1, zuvtest::RAW_ANSWER));
    wait_s(1);
    ASSERT_EQ(st(A), S_PB);
    ASSERT_EQ(st(B), S_PB);
    SENT.clear();
    struct Step {
      int line, request;
      t_stln a, b;
      std::vector<int> sent_a, sent_b;
    };
    const Step steps[] = {
        {A, S_BD, S_BD, S_BD, {246}, {246}},
        {B, S_BA, S_BA, S_BA, {}, {}},
        {B, S_BD, S_BD, S_BD, {}, {}},
        {A, S_PB, S_BA, S_BA, {}, {}},  // a request for S_PB frees into S_BA
        {A, 7, S_BA, S_BA, {}, {}},     // another state is ignored
    };
    for (const Step& s : steps) {
      send_yk(s.line, 4, int16_t(s.request), 0);
      wait_s(1);
      EXPECT_EQ(st(A), s.a) << s.line << " " << s.request;
      EXPECT_EQ(st(B), s.b) << s.line << " " << s.request;
      EXPECT_EQ(sent(A), s.sent_a) << s.line << " " << s.request;
      EXPECT_EQ(sent(B), s.sent_b) << s.line << " " << s.request;
    }
    send_yk(A, 4, S_BD, 0);
    wait_s(1);
    ASSERT_EQ(st(A), S_BD);
    SENT.clear();
    fa.type("Z");
    fa.send(std::string(1, zuvtest::RAW_CALL));
    wait_s(1);
    EXPECT_EQ(sent(A), (std::vector<int>{246, 246, 246})) << "the shift, the letter, the call";
    EXPECT_EQ(sent(B), (std::vector<int>{}));
  });
}

// A line of the pair taken out of its direction tells its partner, which
// clears its far end and waits blocked; the removed line learns it from
// command 21.
TEST_F(PanelLines, APartnerTakenOutOfTheDirectionLeavesTheOtherBlocked) {
  pair([&](FarEnd&, FarEnd&) {
    ASSERT_EQ(partner(A), B);
    SENT.clear();
    ASSERT_EQ(line_delete_napr(&TABLIN[B]), 1);
    wait_s(1);
    EXPECT_EQ(sent(A), (std::vector<int>{246}));
    EXPECT_EQ(st(A), S_BD);
    EXPECT_EQ(partner(A), -1);
    EXPECT_EQ(partner(B), -1) << "the removed line was told with command 21";
  });
}

TEST_F(PanelLines, TheAlarmPanelGetsItsHeartbeatAndTheCentresAlarms) {
  run({{ALR, Alarm}}, [&] {
    for (int k = 0; k < 20 && st(ALR) != S_PB; ++k) wait_s(0.5);  // the start-up is over
    ASSERT_EQ(st(ALR), S_PB);
    EXPECT_EQ(sent(ALR), (std::vector<int>{245, 250}));
    FarEnd f;
    ASSERT_TRUE(f.dial(port(ALR)));  // the panel calls
    wait_s(1);
    EXPECT_EQ(sent(ALR), (std::vector<int>{208}));
    f.take();
    wait_s(39.5);  // two beats, the second one out at 50 baud
    EXPECT_EQ(sent(ALR), (std::vector<int>{250, 250}));
    EXPECT_EQ(f.take(), std::string(2, RUSSIAN_SHIFT)) << "the all-well signal is the Russian shift";
    struct Step {
      const char* what;
      int code, request;
      t_stln after;
      std::vector<int> at_once;
      int beat;  // what the next beat sends
    };
    const Step steps[] = {
        {"console asks for S_BA", 4, S_BA, S_PB, {}, 250},
        {"the board watchdog", 36, 0, S_BA, {246}, 246},
        {"a second alarm", 36, 0, S_BA, {}, 246},
        {"the operator clears", 4, S_PB, S_PB, {250}, 250},
        {"the operator blocks", 4, S_BD, S_BD, {250}, 250},
        {"an alarm while blocked", 36, 0, S_BD, {}, 250},
        {"back to work", 4, S_PB, S_PB, {250}, 250},
    };
    for (const Step& s : steps) {
      send_yk(ALR, uint8_t(s.code), int16_t(s.request), 0);
      wait_s(1);
      EXPECT_EQ(st(ALR), s.after) << s.what;
      EXPECT_EQ(sent(ALR), s.at_once) << s.what;
      f.take();
      wait_s(20);
      EXPECT_EQ(sent(ALR), (std::vector<int>{s.beat})) << s.what;
      EXPECT_EQ(f.take(), std::string(1, s.beat == 246 ? zuvtest::RAW_CLEAR : RUSSIAN_SHIFT)) << s.what;
    }
    // sendALARM, as the line-state services raise it, reaches the panel.
    sendALARM();
    wait_s(1);
    EXPECT_EQ(st(ALR), S_BA);
    EXPECT_EQ(sent(ALR), (std::vector<int>{246}));
  });
}

// The board watchdog: a board that stops answering is reported, and the
// panel's alarm with it.
TEST_F(PanelLines, ABoardThatStopsAnsweringRaisesThePanelsAlarm) {
  run({{ALR, Alarm}}, [&] {
    for (int k = 0; k < 20 && st(ALR) != S_PB; ++k) wait_s(0.5);
    ASSERT_EQ(st(ALR), S_PB);
    inf_vob_start();
    plat::emu::Board* board = plat::emu::board_at(0x3F8);
    ASSERT_NE(board, nullptr);
    plat::emu::faults(board).no_reply = -1;
    sent(ALR);
    for (int k = 0; k < 14; ++k) diag_vob_time(), wait_s(1);
    EXPECT_EQ(st(ALR), S_PB) << "not yet reported";
    for (int k = 0; k < 4; ++k) diag_vob_time(), wait_s(1);
    EXPECT_EQ(st(ALR), S_BA);
    EXPECT_EQ(sent(ALR), (std::vector<int>{246}));
  });
}

}  // namespace
