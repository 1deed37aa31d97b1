// The input ring: its limit, the refusals before the end of the start-up,
// the attention filter, and get_rs on events that need no board.
#include <gtest/gtest.h>

#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/ring.h"
#include "lines/rsl.h"
#include "platform/screen.h"
#include "tables/linetrace.h"

namespace {

class Ring : public ::testing::Test {
 protected:
  void SetUp() override {
    zuv_reset();
    enableWriteToBufRead = TRUE;
  }
  void TearDown() override { zuv_reset(); }
};

SIORS ev(uint8_t kind, uint16_t line, uint8_t code, uint16_t inf0 = 0) {
  return make_siors(kind, line, code, 0, inf0);
}

}  // namespace

TEST_F(Ring, Holds8191EventsAndRefusesThe8192ndIntact) {
  for (int i = 0; i < RSBUF_SIZE - 1; ++i) ASSERT_EQ(write_inp_rs(ev(EV_CMD, 1, 7, uint16_t(i))), 1) << i;
  EXPECT_EQ(rs_q_bufer(), 8191);
  plat::screen_cell(24, 20).ch = ' ';
  EXPECT_EQ(write_inp_rs(ev(EV_CMD, 1, 7, 60000)), 0);
  EXPECT_EQ(plat::screen_cell(24, 20).ch, 0x8F);  // "П" of the overflow message
  EXPECT_EQ(Q_READ_S_M, 8191);
  SIORS e;
  for (int i = 0; i < RSBUF_SIZE - 1; ++i) {
    ASSERT_EQ(rs_read(&e), 1);
    ASSERT_EQ(e.p.inf[0], i);
  }
  EXPECT_EQ(rs_read(&e), 0);
  EXPECT_EQ(prow_inp_rs(), 0);
  // The interrupt-side writer refuses a full ring the same way.
  for (int i = 0; i < RSBUF_SIZE - 1; ++i) ASSERT_EQ(rs_put_irq(ev(0, 5, 0x11)), 1);
  EXPECT_EQ(rs_put_irq(ev(0, 5, 0x11)), 0);
  EXPECT_EQ(rs_q_bufer(), 8191);
}

TEST_F(Ring, BeforeTheEndOfStartUpOnlyTimerEventsAreTaken) {
  enableWriteToBufRead = FALSE;
  struct Case {
    SIORS e;
    int stored;
  };
  const Case cases[] = {
      {ev(EV_CMD, 1, 3), 0},      // a command from a process
      {ev(EV_TIMER, 1, '|'), 1},  // a timer expiry
      {ev(EV_TIMER, 1, 'z'), 1},
      {ev(EV_TIMER, 1, '}'), 0},  // but not the clock second
      {ev(EV_NOBOARD, 1, 'D'), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(write_inp_rs(c.e), c.stored) << int(c.e.sourc) << " " << int(c.e.s);
  EXPECT_EQ(rs_q_bufer(), 2);
  // The LAN reader's writer has no start-up refusal.
  EXPECT_EQ(disprs_write_rs_read(ev(EV_NOBOARD, 1, 'A')), 1);
}

// While an ondulator measurement runs on a line, processes write nothing
// for that line; the interrupt side and other lines are not refused.
TEST_F(Ring, TheLineAMeasurementWatchesTakesNoWrites) {
  PR_PEREX = 5;
  EXPECT_EQ(write_inp_rs(ev(EV_NOBOARD, 5, 'A')), 1);  // no measurement yet
  for (int16_t* flag : {&IsMsr, &IsStartOnd}) {
    *flag = 1;
    EXPECT_EQ(write_inp_rs(ev(EV_NOBOARD, 5, 'A')), 0);
    EXPECT_EQ(write_inp_rs(ev(EV_NOBOARD, 6, 'A')), 1);
    EXPECT_EQ(rs_put_irq(ev(EV_NOBOARD, 5, 'A')), 1);
    *flag = 0;
  }
  EXPECT_EQ(rs_q_bufer(), 5);
}

TEST_F(Ring, OneAttentionPerLineUntilItIsTaken) {
  EXPECT_EQ(write_inp_rs(ev(EV_NOBOARD, 5, 'D')), 1);
  EXPECT_EQ(write_inp_rs(ev(EV_NOBOARD, 5, 'D')), 1);  // reported stored ...
  EXPECT_EQ(rs_q_bufer(), 1);                           // ... but dropped
  EXPECT_EQ(write_inp_rs(ev(EV_NOBOARD, 6, 'D')), 1);  // another line has its own
  EXPECT_EQ(rs_q_bufer(), 2);
  SIORS e;
  ASSERT_EQ(rs_read(&e), 1);
  EXPECT_EQ(e.line, 5);
  EXPECT_EQ(write_inp_rs(ev(EV_NOBOARD, 5, 'D')), 1);  // taken: a new one is accepted
  EXPECT_EQ(rs_q_bufer(), 2);
}

TEST_F(Ring, GetRsConvertsTimerCodesAndPassesOtherKinds) {
  struct Case {
    SIORS in;
    int taken;
    uint8_t kind, code;
    uint16_t line;
  };
  const Case cases[] = {
      {ev(EV_TIMER, 3, '|'), 1, EV_TIMER, CODE_TIMER, 3},
      {ev(EV_TIMER, 3, 'z'), 1, EV_TIMER, CODE_TIMER_L, 3},
      {ev(EV_TIMER, 3, '}'), 1, EV_TIMER, CODE_SECOND, 3},
      {ev(EV_CP866, 4, 0xA0), 1, EV_LINE, 0xA0, 4},  // CP866 text passes unconverted
      {ev(EV_CMD, 7, 3), 1, EV_CMD, 3, 7},
      {ev(EV_LANATT, 8, CODE_ATTENTION), 1, EV_LANATT, CODE_ATTENTION, 8},
      {ev(5, 1, 0x11), 0, 0, 0, 0},  // a port that does not exist: dropped
  };
  for (const Case& c : cases) {
    rs_read_null();
    ASSERT_EQ(disprs_write_rs_read(c.in), 1);
    SIORS out;
    ASSERT_EQ(get_rs(&out), c.taken) << int(c.in.sourc);
    EXPECT_EQ(WORK_ZUV, c.taken ? TRUE : FALSE);
    if (!c.taken) continue;
    EXPECT_EQ(out.sourc, c.kind);
    EXPECT_EQ(out.s, c.code);
    EXPECT_EQ(out.line, c.line);
  }
}

// Board input: a board of 32 telegraph lines on port 0.
#include "tables/hardware.h"

namespace {

class BoardRing : public Ring {
 protected:
  void SetUp() override {
    Ring::SetUp();
    VOB[0].nl = 0;
    VOB[0].kl = 32;
    VOB[0].type = 'T';
    INF_RS[0].type = 'M';
    INF_RS[0].ZAGR = '2';
    Q_REAL = 1;
    RSL_START(34);
    PROC_FON = 33;
  }
};

}  // namespace

TEST_F(BoardRing, ReadyBitsComeFirstLowestChannelFirst) {
  ASSERT_EQ(rs_put_irq(make_siors(0, 3, 0x7B)), 1);  // a ring event waits
  // The board says "ready" on channel 16, then on channel 5.
  for (uint8_t b : {uint8_t(0x90), uint8_t('{'), uint8_t(0x85), uint8_t('{')}) inp_rs(0, 0, b);
  SIORS e;
  ASSERT_EQ(get_rs(&e), 1);
  EXPECT_EQ(e.sourc, EV_LINE);
  EXPECT_EQ(e.line, 5);
  EXPECT_EQ(e.s, CODE_READY);
  ASSERT_EQ(get_rs(&e), 1);
  EXPECT_EQ(e.line, 16);
  ASSERT_EQ(get_rs(&e), 1);
  EXPECT_EQ(e.line, 3);  // then the ring
  EXPECT_EQ(rs_q_bufer(), 0);
}

TEST_F(BoardRing, ServiceEventsAndChannelsBeyondTheBoard) {
  struct Case {
    int16_t zagr;
    uint16_t chan;
    uint8_t code;
    int taken;  // 1 a board service event for the console, 0 dropped
  };
  const Case cases[] = {
      {'2', 40, 0x11, 0},   // channel 40 of a board with 32 lines
      {'0', 255, 0x41, 1},  // loader mode: every byte is the board's
      {'1', 7, 0x41, 1},
      {'2', 127, '2', 1},   // the service channel's replies 0x2E-0x3F
  };
  for (const Case& c : cases) {
    rs_read_null();
    INF_RS[0].ZAGR = c.zagr;
    ASSERT_EQ(rs_put_irq(make_siors(0, c.chan, c.code)), 1);
    SIORS e;
    ASSERT_EQ(get_rs(&e), c.taken) << c.chan;
    if (!c.taken) continue;
    EXPECT_EQ(e.sourc, EV_VOB);
    EXPECT_EQ(e.line, 33);
    EXPECT_EQ(e.s, c.code);
    EXPECT_EQ(e.p.inf[0], 0);
    EXPECT_EQ(e.p.inf[1], c.chan);
  }
}
