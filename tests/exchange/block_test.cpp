// Blocked and restoring exchange lines on the real kernel: a blocked line
// refuses every call; a restoring trunk and a restoring subscriber line
// probe their far ends and go idle once the far end shows that it works.
#include <vector>

#include "exchange/line.h"
#include "kernel/ring.h"
#include "line_fixture.h"

namespace {

using zuvtest::FarEnd;
const std::string CLEAR(1, zuvtest::RAW_CLEAR), CALL(1, zuvtest::RAW_CALL), ANSWER(1, zuvtest::RAW_ANSWER);

TEST_F(ExchangeLines, BlockedLinesRefuseEveryCall) {
  TABLIN[AB].state_line = S_BD;
  TABLIN[KMG].state_line = S_BT;
  std::string ab, kmg;
  t_stln after = t_stln(0);
  run({{AB, dial_ckk}, {KMG, dial_ckk}}, [&] {
    FarEnd a, k;
    ASSERT_TRUE(a.dial(port(AB)));
    ASSERT_TRUE(k.dial(port(KMG)));
    wait_s(1);
    a.take();
    k.take();
    for (int n = 0; n < 2; ++n) {
      a.send(CALL);
      k.send(CALL);
      wait_s(1);
    }
    ab = signals(a.take());
    kmg = signals(k.take());
    after = state(AB);
  });
  EXPECT_EQ(ab, "JJ");
  EXPECT_EQ(kmg, "JJ");
  EXPECT_EQ(after, S_BD);
}

// A restoring trunk whose direction has no probe call (stop_proba 0)
// leaves restore once it confirms the first clear.
TEST_F(ExchangeLines, ATrunkRestoresWhenItsFarEndAnswers) {
  TABLIN[KMG].snp->stop_proba = 0;
  TABLIN[KMG].snp->strt_proba = 5;
  TABLIN[KMG].state_line = S_CB;
  std::vector<t_stln> seen;
  std::string heard;
  run({{KMG, dial_ckk}}, [&] {
    FarEnd k;
    ASSERT_TRUE(k.dial(port(KMG)));
    wait_s(0.5);
    seen.push_back(state(KMG));
    heard = signals(k.take());
    k.send(CLEAR);
    wait_s(1.5);
    seen.push_back(state(KMG));
    k.send(CLEAR);  // the idle state's clear confirmed
    wait_s(3);
    seen.push_back(state(KMG));
  });
  EXPECT_EQ(heard.substr(0, 1), "J");
  EXPECT_EQ(seen, (std::vector<t_stln>{S_CB, S_PB, S_PB}));
}

// A trunk that neither answers nor clears stays in restore and sends the
// blocking signal every 30 s.
TEST_F(ExchangeLines, ASilentTrunkIsBlockedEveryThirtySeconds) {
  TABLIN[KMG].snp->stop_proba = 2;
  TABLIN[KMG].snp->strt_proba = 5;
  TABLIN[KMG].state_line = S_CB;
  std::string raw;
  t_stln after = t_stln(0);
  run({{KMG, dial_ckk}}, [&] {
    FarEnd k;
    ASSERT_TRUE(k.dial(port(KMG)));
    wait_s(0.5);
    k.take();
    wait_long(95);
    raw = k.take();
    after = state(KMG);
  });
  EXPECT_EQ(after, S_CB);
  size_t blocks = 0;
  for (char c : raw) blocks += c == '#';
  EXPECT_EQ(blocks, 4u) << "at 2, 32, 62 and 92 s: " << raw;
}

// A restoring subscriber line that answers the probe call and confirms the
// clear after it is idle; one whose direction probes not at all is cleared
// and idle at once.
TEST_F(ExchangeLines, ASubscriberLineRestoresWhenItAnswersTheProbe) {
  TABLIN[AB].snp->stop_proba = 3;
  TABLIN[AB].snp->strt_proba = 5;
  TABLIN[AB].state_line = S_CB;
  std::vector<t_stln> seen;
  std::string heard;
  run({{AB, dial_ckk}}, [&] {
    FarEnd a;
    ASSERT_TRUE(a.dial(port(AB)));
    wait_s(0.5);
    heard = signals(a.take());
    a.send(ANSWER);
    wait_s(1.5);
    heard += signals(a.take());
    seen.push_back(state(AB));
    a.send(CLEAR);
    wait_s(0.5);
    seen.push_back(state(AB));
  });
  EXPECT_EQ(heard, "KJ") << "the probe call, and the clear after its answer";
  EXPECT_EQ(seen, (std::vector<t_stln>{S_CB, S_PB}));
}

TEST_F(ExchangeLines, ASubscriberLineWithoutProbingGoesIdle) {
  TABLIN[AB].snp->stop_proba = 0;
  TABLIN[AB].snp->strt_proba = 0;
  TABLIN[AB].state_line = S_CB;
  t_stln after = t_stln(0);
  run({{AB, dial_ckk}}, [&] {
    FarEnd a;
    ASSERT_TRUE(a.dial(port(AB)));
    wait_s(0.3);
    a.send(CLEAR);  // the clear of init_ckk_pb confirmed
    wait_s(2.5);
    after = state(AB);
  });
  EXPECT_EQ(after, S_PB);
}

// Every call begins its part of the block anew; the LAN binding of the
// line stays.
TEST_F(ExchangeLines, ACallKeepsTheLinesLanBinding) {
  static t_locln_ab kept{};
  static int ran = -1;
  run({{AB, [] {
         auto* m = static_cast<t_locln_ab*>(give_mem(sizeof(t_locln_ab), 0));
         TABLIN[P_LINE].loc_ln = m;
         m->NCBNum = 7;
         m->NSect = 3;
         m->RNode = 513;
         m->t_break = 4;
         m->line_corr = 5;
         ran = init_loc(P_LINE);
         kept = *m;
         close_loc(P_LINE);
         for (;;) get_rs_p();
       }}},
      [] {
        send_yk(AB, 99, 0, 0);  // the line's process starts with its first event
        wait_s(0.5);
      });
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(kept.NCBNum, 7);
  EXPECT_EQ(kept.NSect, 3);
  EXPECT_EQ(kept.RNode, 513);
  EXPECT_EQ(kept.t_break, 0);
  EXPECT_EQ(kept.line_corr, -1);
  EXPECT_NE(kept.inp_out, nullptr);
  EXPECT_EQ(kept.line_sxm[29], -1);
}

}  // namespace
