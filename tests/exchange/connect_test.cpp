// Calls through the exchange on the real kernel with raw far ends as
// subscribers: a call from dialling to the clear with both answer-backs and
// the text both ways, a busy and an unknown number, the hunt over a
// direction's lines, the outcome by the direction's state, the dialling on a
// trunk, and the number the called line is given.
#include <cstring>
#include <vector>

#include "call_fixture.h"
#include "kernel/ring.h"
#include "platform/cp866.h"

namespace {

std::string cp866(const char* t) { return std::string(t); }

// Two people call: A dials B's number, both see the other's answer-back,
// what A types prints at B and back, B clears; the call is in the day's
// records with its duration and who cleared. Meanwhile a third subscriber
// calls A's busy number (OCC) and then a number nobody has (NP).
TEST_F(ExchangeCalls, TwoSubscribersCallEachOther) {
  TABLIN[A].sign_edit = 1;  // the answer-backs are exchanged
  std::string at_a, at_b, at_a2_busy, at_a2_unknown;
  int b_calls = -1, b3_calls = -1;
  uint32_t dialled = 0, cleared = 0;
  calls([&](std::array<Subscriber, LINES>& s) {
    s[A].answer_back = "ABONENT A SUBSCRIBE";  // 20 codes with the shift
    s[B2].answer_back = "ABONENT B SUBSCRIBE";
    dial(s[A], "123024");
    dialled = zuv_now();
    pump(12);
    s[A].f.type("HELLO B\n");
    pump(4);
    s[B2].f.type("HELLO A\n");
    pump(4);
    // A's number is busy now (its only other line is the caller's own).
    dial(s[A2], "123020");
    pump(40);
    at_a2_busy = s[A2].printed();
    dial(s[A2], "123999");
    pump(40);
    at_a2_unknown = s[A2].printed().substr(at_a2_busy.size());
    wait_s(30);  // the call goes on
    clear(s[B2]);
    cleared = zuv_now();
    pump(5);
    at_a = s[A].printed();
    at_b = s[B2].printed();
    b_calls = s[B2].calls;
    b3_calls = s[B1].calls + s[B3].calls;
  });
  EXPECT_EQ(b_calls, 1) << "the second line of the direction is called (cyclic hunting from the first)";
  EXPECT_EQ(b3_calls, 0);
  EXPECT_NE(at_a.find("ABONENT B SUBSCRIBE"), std::string::npos) << at_a;
  EXPECT_NE(at_b.find("ABONENT A SUBSCRIBE"), std::string::npos) << at_b;
  EXPECT_NE(at_b.find("HELLO B"), std::string::npos) << at_b;
  EXPECT_NE(at_a.find("HELLO A"), std::string::npos) << at_a;
  EXPECT_NE(at_a.find("DF"), std::string::npos) << "the caller is told it is through: " << at_a;
  EXPECT_NE(at_a2_busy.find("OCC"), std::string::npos) << at_a2_busy;
  EXPECT_NE(at_a2_unknown.find("NP"), std::string::npos) << at_a2_unknown;

  const std::vector<S_KK_STAT> r = records();
  ASSERT_EQ(r.size(), 3u);
  // The busy and the unknown number, then the conversation (written when
  // it ended).
  EXPECT_EQ(r[0].line1, A2);
  EXPECT_EQ(r[0].signal, s_OCC);
  EXPECT_STREQ(r[0].nabor, "2123020");
  EXPECT_EQ(r[1].signal, s_NP);
  EXPECT_STREQ(r[1].nabor, "2123999");
  const S_KK_STAT& talk = r[2];
  EXPECT_EQ(talk.line1, A);
  EXPECT_EQ(talk.line2, B2);
  EXPECT_EQ(talk.napr2, 24);
  EXPECT_STREQ(talk.nabor, "2123024");
  EXPECT_EQ(talk.signal, s_BRK_OUT) << "the called party cleared";
  EXPECT_EQ(std::string(talk.t_signal), cp866("Отб. исх"_866));
  // From the called party's answer-back to the clear.
  EXPECT_LE(talk.stime, int32_t(cleared - dialled));
  EXPECT_GE(talk.stime, int32_t(cleared - dialled) - 6);
  EXPECT_EQ(N_PEREG, 0) << "no call left in progress";
}

}  // namespace
