// The conversation on the real kernel with raw far ends as subscribers:
// who cleared names the record's signal, a call counts once after ten
// seconds and its record is rewritten every five minutes, the answer-back
// exchange completes with 20 characters and fails with 19, and a scheme
// conference ends once its last connected member has cleared.
#include <vector>

#include "call_fixture.h"
#include "exchange/config.h"
#include "platform/cp866.h"

namespace {

// A calls C (direction 25, line 6); one side clears after a while.
TEST_F(ExchangeCalls, WhoClearedAndWhetherTheCallCounts) {
  struct Case {
    const char* what;
    bool caller_clears;
    double seconds;
    int signal;
    const char* text;
    int counted;
  } cases[] = {
      {"the caller clears within ten seconds", true, 6, s_BRK_INP, "Отб. вх.", 0},
      {"the called party clears within ten seconds", false, 6, s_BRK_OUT, "Отб. исх", 0},
      {"the caller clears after 25 s", true, 25, s_BRK_INP, "Отб. вх.", 1},
      {"the called party clears after 25 s", false, 25, s_BRK_OUT, "Отб. исх", 1},
  };
  size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint16_t rc = TABLIN[A].num_rc, tr = TABLIN[C].num_tr;
    calls([&](std::array<Subscriber, LINES>& s) {
      dial(s[A], "123025");
      pump(c.seconds);
      clear(c.caller_clears ? s[A] : s[C]);
      pump(4);
    });
    const std::vector<S_KK_STAT> r = records();
    ASSERT_EQ(r.size(), seen + 1);
    const S_KK_STAT& k = r[seen++];
    EXPECT_EQ(k.line2, C);
    EXPECT_EQ(k.signal, c.signal);
    EXPECT_EQ(std::string(k.t_signal), cp866::from_utf8(c.text));
    EXPECT_EQ(TABLIN[A].num_rc - rc, c.counted) << "received on the calling line";
    EXPECT_EQ(TABLIN[C].num_tr - tr, c.counted) << "sent on the called line";
    EXPECT_EQ(TABLIN[A].state_line, S_PB);
    EXPECT_EQ(TABLIN[C].state_line, S_PB);
  }
}

// The record of a running call is written at 300, 600 and 900 seconds of
// conversation, at the same place of the day file, and closed at the clear.
TEST_F(ExchangeCalls, ARunningCallsRecordIsRewrittenEveryFiveMinutes) {
  std::vector<std::vector<int32_t>> at;  // the durations on file at each look
  calls([&](std::array<Subscriber, LINES>& s) {
    dial(s[A], "123025");
    pump(1);
    const uint32_t t0 = zuv_now();
    for (uint32_t look : {295u, 305u, 595u, 605u, 905u}) {
      wait_s(double(look - (zuv_now() - t0)));
      std::vector<int32_t> d;
      for (const S_KK_STAT& k : records()) d.push_back(k.stime);
      at.push_back(d);
    }
    clear(s[A]);
    pump(4);
  });
  EXPECT_EQ(at, (std::vector<std::vector<int32_t>>{{}, {300}, {300}, {600}, {900}}));
  const std::vector<S_KK_STAT> r = records();
  ASSERT_EQ(r.size(), 1u) << "rewritten in place";
  EXPECT_GE(r[0].stime, 905);
  EXPECT_EQ(r[0].signal, s_BRK_INP);
}

// The called party's answer-back: exactly 20 characters complete the
// exchange (the caller's own answer-back then goes to it); 19 are asked for
// again once, and then the call fails with "DER" to the caller.
TEST_F(ExchangeCalls, TheAnswerBackExchangeWantsTwentyCharacters) {
  struct Case {
    const char* what;
    const char* answer_back;  // typed with a Latin shift first
    int asked, caller_asked;
    bool der;
    int signal;
  } cases[] = {
      {"20 characters", "BBBBBBBBBBBBBBBBBBB", 1, 1, false, s_BRK_OUT},
      {"19 characters", "BBBBBBBBBBBBBBBBBB", 2, 0, true, s_DER},
  };
  TABLIN[A].sign_edit = 1;
  size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int asked = -1, caller_asked = -1, clears = -1;
    std::string at_a, at_c;
    calls([&](std::array<Subscriber, LINES>& s) {
      s[C].answer_back = c.answer_back;
      s[A].answer_back = "ABONENT A SUBSCRIBE";
      dial(s[A], "123025");
      const int cleared_before = s[C].clears;
      pump(25);
      asked = s[C].asked;
      caller_asked = s[A].asked;
      clears = s[C].clears - cleared_before;
      if (!c.der) clear(s[C]);
      pump(c.der ? 30 : 4);  // the caller is told "DER" (the board's wait first), then cleared
      at_a = s[A].printed();
      at_c = s[C].printed();
    });
    EXPECT_EQ(asked, c.asked) << "who-are-you requests to the called party";
    EXPECT_EQ(caller_asked, c.caller_asked) << "the caller's own answer-back asked for";
    EXPECT_EQ(at_a.find("DER") != std::string::npos, c.der) << at_a;
    EXPECT_NE(at_a.find(std::string(c.answer_back)), std::string::npos) << "the caller sees the answer-back";
    if (!c.der) {
      EXPECT_NE(at_c.find("ABONENT A SUBSCRIBE"), std::string::npos) << at_c;
    }
    if (c.der) {
      EXPECT_GE(clears, 1) << "the called party is cleared";
    }
    const std::vector<S_KK_STAT> r = records();
    ASSERT_EQ(r.size(), seen + 1);
    EXPECT_EQ(r[seen++].signal, c.signal);
  }
}

// A scheme call of two members (123024 and 123025): the first gives a
// short answer-back and is released during the answer-back round; it
// leaves the conference as a member that clears itself does, so what the
// caller types reaches only the second, and the conference ends with 12
// once the second clears.
TEST_F(ExchangeCalls, AConferenceEndsWhenItsLastConnectedMemberClears) {
  static std::vector<int> results;
  static std::vector<int16_t> members;
  results.clear();
  members.clear();
  auto body = [] {
    t_locln_ab* m = exchange_block();
    for (;;) {
      get_rs_p();
      if (ACT_PROC.sourc != EV_CMD || ACT_PROC.s != 99) continue;
      init_loc(P_LINE);
      m->SRV = ts_SXEM;
      m->k_nmb_sxm = 2;
      m->mbm_sxm[0] = 123024;
      m->mbm_sxm[1] = 123025;
      std::snprintf(m->NUMBER, sizeof m->NUMBER, "2");
      results.push_back(connect_number_sxm(m));
      members.assign(m->line_sxm, m->line_sxm + 2);
      results.push_back(dial_sxem());
      members.insert(members.end(), m->line_sxm, m->line_sxm + 2);
      close_loc(P_LINE);
    }
  };
  std::string at_b, at_c;
  calls([&](std::array<Subscriber, LINES>& s) {
    s[B2].answer_back = "BBBB";
    s[C].answer_back = "CCCCCCCCCCCCCCCCCCC";
    s[A].answer_back = "ABONENT A SUBSCRIBE";
    send_yk(A, 99, 0, 0);
    pump(30);
    s[A].f.type("XYZ 12-34 ЖЮК.");  // relayed by the processes: order and registers kept
    pump(6);
    clear(s[C]);
    pump(3);
    at_b = s[B2].printed();
    at_c = s[C].printed();
  }, {{A, body}});
  ASSERT_EQ(results, (std::vector<int>{s_DF, s_BRK_OUT}));
  EXPECT_EQ(members, (std::vector<int16_t>{B2, C, -1, -1}));
  EXPECT_NE(at_c.find("XYZ 12-34 ЖЮК."), std::string::npos) << at_c;
  EXPECT_EQ(at_b.find("XYZ"), std::string::npos) << "the released member hears no more: " << at_b;
  EXPECT_NE(at_b.find("ХЕМА"), std::string::npos) << "the member is told it is in a scheme call: " << at_b;
}

// Lines that ask for it get the time of connection stamped (" 10.00 ",
// the clock of the test centre); the caller is then answered 208, not DF.
TEST_F(ExchangeCalls, TheTimeOfConnectionIsStampedWhereTheLinesAskForIt) {
  TABLIN[A].sign_kwit = 1;
  TABLIN[C].sign_kwit = 1;
  std::string at_a, at_c;
  calls([&](std::array<Subscriber, LINES>& s) {
    dial(s[A], "123025");
    pump(6);
    at_a = s[A].printed();
    at_c = s[C].printed();
    clear(s[A]);
    pump(4);
  });
  EXPECT_NE(at_a.find(" 10.00 "), std::string::npos) << at_a;
  EXPECT_NE(at_c.find(" 10.00 "), std::string::npos) << at_c;
  EXPECT_EQ(at_a.find("DF"), std::string::npos) << at_a;
}

// A telex call (the international number, a telex party): after the
// party's "GA" the digits the caller dials are its number in the record.
TEST_F(ExchangeCalls, TheTelexNumberAfterGaGoesIntoTheRecord) {
  AT_ROUTE_INT = 123025;
  TB_NAPR[20]->net = net_CA;
  TB_NAPR[25]->net = net_TX;
  calls([&](std::array<Subscriber, LINES>& s) {
    dial(s[A], "123025");
    pump(4);
    s[C].f.type("GA ");
    pump(2);
    s[A].f.type("4567890 AB");
    pump(4);
    clear(s[A]);
    pump(4);
  });
  const std::vector<S_KK_STAT> r = records();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].line2, C);
  EXPECT_STREQ(r[0].nabor, "64567890 ") << "the digits, ended by the blank";
}

}  // namespace
