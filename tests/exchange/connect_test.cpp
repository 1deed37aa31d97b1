// Calls through the exchange on the real kernel with raw far ends as
// subscribers: a call from dialling to the clear with both answer-backs and
// the text both ways, a busy and an unknown number, the hunt over a
// direction's lines, the outcome by the direction's state, the dialling on a
// trunk, and the number the called line is given.
#include <cstring>
#include <vector>

#include "call_fixture.h"
#include "exchange/config.h"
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

namespace {

// The calling side's steps run in line A's process when the script sends
// it command 99; what they gave, and the partner each found.
struct Caller {
  static inline std::vector<int> results, partners;
  static inline std::function<int()> fn;
  static void body() {
    t_locln_ab* m = exchange_block();
    for (;;) {
      get_rs_p();
      if (ACT_PROC.sourc != EV_CMD || ACT_PROC.s != 99) continue;
      init_loc(P_LINE);
      results.push_back(fn());
      partners.push_back(m->line_corr);
      // The call is over: the partner is released.
      if (m->line_corr != -1) send_yk(m->line_corr, CKK_CHAR, CODE_CLEAR, int16_t(P_LINE));
      close_loc(P_LINE);
    }
  }
  // Connects `number` as a call of the running line.
  static void connect(const char* number) {
    reset([number] {
      t_locln_ab* m = ab_loc(P_LINE);
      std::snprintf(m->NUMBER, sizeof m->NUMBER, "%s", number);
      return int(connect_abat(m->NUMBER));
    });
  }
  static void reset(std::function<int()> f) {
    results.clear();
    partners.clear();
    fn = std::move(f);
  }
};

// The hunt over direction 24's lines 3, 4 and 5: cyclic or fixed, forwards
// or backwards, outgoing-only lines in the first pass, incoming-only lines
// never; two calls one after the other.
TEST_F(ExchangeCalls, HuntingTakesTheLinesByTheDirectionsRules) {
  struct Case {
    const char* what;
    bool back, fixed;
    t_type_trans kinds[3];  // of lines 3, 4, 5
    int first, second;      // the lines seized
  } cases[] = {
      {"cyclic forwards", false, false, {t_inp_out, t_inp_out, t_inp_out}, B2, B3},
      {"fixed forwards", false, true, {t_inp_out, t_inp_out, t_inp_out}, B1, B1},
      {"cyclic backwards", true, false, {t_inp_out, t_inp_out, t_inp_out}, B3, B2},
      {"fixed backwards", true, true, {t_inp_out, t_inp_out, t_inp_out}, B3, B3},
      {"an outgoing-only line first", false, true, {t_inp_out, t_inp_out, t_out}, B3, B3},
      {"an incoming-only line never", false, true, {t_inp, t_inp_out, t_inp_out}, B2, B2},
  };
  STB_ROUTE& b = *TB_NAPR[24];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    b.srch_cnl = c.back;
    b.how_srch = c.fixed;
    b.cur_line = 0;
    for (int k = 0; k < 3; ++k) TABLIN[B1 + k].type_trans = c.kinds[k];
    Caller::connect("2123024");
    calls([&](std::array<Subscriber, LINES>&) {
      send_yk(A, 99, 0, 0);
      pump(6);
      send_yk(A, 99, 0, 0);
      pump(6);
    }, {{A, Caller::body}});
    EXPECT_EQ(Caller::results, (std::vector<int>{s_DF, s_DF}));
    EXPECT_EQ(Caller::partners, (std::vector<int>{c.first, c.second}));
  }
}

}  // namespace

namespace {

// The outcome of a call to direction 24 (lines 3-5) by the direction's
// state and its lines': busy lines give OCC, lines out of order DER, the
// weekday alternative and the bypasses lead to direction 25 (line 6).
TEST_F(ExchangeCalls, TheOutcomeFollowsTheCalledDirectionsState) {
  struct Case {
    const char* what;
    const char* number;
    std::function<void(STB_ROUTE&)> set;  // on direction 24
    int result, partner;
  } cases[] = {
      {"a free line", "2123024", [](STB_ROUTE&) {}, s_DF, B2},
      {"every line busy", "2123024", [](STB_ROUTE&) { for (int l : {B1, B2, B3}) TABLIN[l].busy = 1; }, s_OCC, -1},
      {"every line out of order", "2123024",
       [](STB_ROUTE&) { for (int l : {B1, B2, B3}) send_yk(l, CKK_STATE, S_BD, 0); }, s_DER, -1},
      {"blocked for the day, with today's alternative", "2123024",
       [](STB_ROUTE& d) {
         static SBLOCK_TIME week{};
         for (SBL_TIM& t : week.bl_tim) t = SBL_TIM{-1, 7, net_KC, 31, 0, 0, 0};
         week.bl_tim[get_week_day()].obx = 123025;
         week.bl_tim[get_week_day()].net = net_AT;
         d.blt = &week;
         d.status = S_BT;
       },
       s_DF, C},
      {"blocked for the day, no alternative", "2123024",
       [](STB_ROUTE& d) {
         static SBLOCK_TIME week{};
         for (SBL_TIM& t : week.bl_tim) t = SBL_TIM{-1, 7, net_KC, 31, 0, 0, 0};
         d.blt = &week;
         d.status = S_BT;
       },
       s_ABS, -1},
      {"blocked, with a bypass direction", "2123024",
       [](STB_ROUTE& d) {
         d.status = S_BD;
         d.obxod.npr_obx[0] = 25;
       },
       s_DF, C},
      {"in work, the emergency bypass", "2123024",
       [](STB_ROUTE& d) {
         d.pr_AVR = 1;
         d.obxod.npr_obx[1] = 25;
       },
       s_DF, C},
      {"blocked, no bypass", "2123024", [](STB_ROUTE& d) { d.status = S_BD; }, s_ABS, -1},
      {"no circuit to the direction", "2123024", [](STB_ROUTE& d) { d.pr_NCH = 1; }, s_NCH, -1},
      {"telex category into the subscriber network", "6123024", [](STB_ROUTE&) {}, s_NA, -1},
      {"a number no direction has", "2123999", [](STB_ROUTE&) {}, s_NP, -1},
      {"the centre's own service number", "2123777", [](STB_ROUTE&) { D_AUTO = 123777; }, s_DF, -1},
      {"a trunk whose line is busy", "2123021", [](STB_ROUTE&) { TABLIN[KMG].busy = 1; }, s_NC, -1},
  };
  STB_ROUTE& b = *TB_NAPR[24];
  SBLOCK_TIME* const own_week = b.blt;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    b.status = S_PB;
    b.blt = own_week;
    b.obxod.npr_obx[0] = b.obxod.npr_obx[1] = 0;
    b.pr_AVR = b.pr_NCH = 0;
    b.cur_line = 0;
    D_AUTO = 0;
    for (int l = 0; l < LINES; ++l) {
      TABLIN[l].state_line = S_PB;
      TABLIN[l].busy = 0;
    }
    Caller::connect(c.number);
    calls([&](std::array<Subscriber, LINES>&) {
      c.set(b);
      pump(3);
      send_yk(A, 99, 0, 0);
      pump(12);
    }, {{A, Caller::body}});
    EXPECT_EQ(Caller::results, (std::vector<int>{c.result}));
    EXPECT_EQ(Caller::partners, (std::vector<int>{c.partner}));
  }
}

}  // namespace

namespace {

// The trunk's dialling against an emulated far exchange (line 2, three
// digits sent, 100 subtracted): what the exchange does after the seizure
// decides the result; the digits go as text or as dial impulses.
TEST_F(ExchangeCalls, DiallingOnATrunkFollowsTheFarExchange) {
  using Far = std::function<void(Subscriber&)>;
  auto send = [](Subscriber& s, char c) { s.f.send(std::string(1, c)); };
  struct Case {
    const char* what;
    bool impulses;
    Far far;
    int result, kol;
    const char* digits;  // the end of what the exchange heard in figures, or of the raw bytes
  } cases[] = {
      // The board confirms its commands at once: the digits follow the
      // proceed within a second or two.
      {"proceed, the digits, the answer", false,
       [&](Subscriber& s) { pump(0.5); send(s, '+'); pump(2); send(s, '*'); pump(1); },
       4, 3, "356"},
      {"answered before the proceed", false,
       [&](Subscriber& s) { pump(0.5); send(s, '*'); pump(1); }, 7, 0, "#"},
      {"refused after the digits", false,
       [&](Subscriber& s) { pump(0.5); send(s, '+'); pump(2); send(s, 'M'); pump(1); },
       6, 3, "356"},
      {"no proceed", false, [&](Subscriber&) { pump(5); }, 1, 0, ""},
      {"no answer after the digits", false,
       [&](Subscriber& s) { pump(0.5); send(s, '+'); pump(24); }, 2, 3, "356"},
      {"the far exchange clears", false,
       [&](Subscriber& s) { pump(0.5); send(s, 'J'); pump(1); }, 3, 0, ""},
      {"dial impulses, a digit at each request", true,
       [&](Subscriber& s) {
         pump(0.5);
         send(s, '+');
         pump(1);
         for (int k = 0; k < 3; ++k) {
           send(s, 'L');
           pump(0.5);
         }
         send(s, '*');
         pump(1);
       },
       4, 3, "cef"},
  };
  STB_ROUTE& trunk = *TB_NAPR[21];
  trunk.Q_N_OUT = 3;
  trunk.C_SUB = 100;
  static int kol = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    trunk.pr_Imp_ONmb = c.impulses;
    Caller::reset([] {
      kol = -1;
      return n_number(t_hard(0), "2123456", &kol);
    });
    std::string heard;
    calls([&](std::array<Subscriber, LINES>& s) {
      s[KMG].answers = false;
      const size_t from = s[KMG].heard.size();
      send_yk(KMG, 99, 0, 0);
      c.far(s[KMG]);
      heard = s[KMG].heard.substr(from);
    }, {{KMG, Caller::body}});
    ASSERT_EQ(Caller::results, (std::vector<int>{c.result}));
    EXPECT_EQ(kol, c.kol);
    EXPECT_EQ(heard.substr(0, 1), "K") << "the seizure first";
    zuvtest::Reg reg = zuvtest::Reg::dig;
    const std::string printed = c.impulses || c.result == 7 ? heard : zuvtest::text_of(heard, reg);
    EXPECT_EQ(printed.substr(printed.size() - std::strlen(c.digits)), c.digits) << printed;
  }
}

}  // namespace

namespace {

// The called line dials from its answer-back field, which holds 20
// characters; a longer number (an abbreviated one may have up to 218) is
// cut there and leaves the next line's field as it was.
TEST_F(ExchangeCalls, TheCalledLineTakesAtMostTwentyCharactersOfTheNumber) {
  const std::string number = "2123024" + std::string("12345678901234567890123456789012345");
  Caller::reset([&] {
    t_locln_ab* m = ab_loc(P_LINE);
    std::snprintf(m->NUMBER, sizeof m->NUMBER, "%s", number.c_str());
    return int(connect_abat_req(B1));
  });
  std::snprintf(TABLIN[B2].auto_ans, 21, "%s", "NEIGHBOUR");
  calls([&](std::array<Subscriber, LINES>&) {
    send_yk(A, 99, 0, 0);
    pump(4);
  }, {{A, Caller::body}});
  EXPECT_EQ(Caller::results, (std::vector<int>{s_DF}));
  EXPECT_EQ(std::string(TABLIN[B1].auto_ans), number.substr(0, 20));
  EXPECT_EQ(std::string(TABLIN[B2].auto_ans), "NEIGHBOUR");
}

}  // namespace
