// The trunk to the subscriber-telegraph exchange on the real kernel, line 3
// (direction 30, kk_MAG, serving 123500 of the subscriber network) against
// a scripted far exchange: it calls the centre for its subscribers and
// hands in their telegrams, answers the centre's seizures and dialling
// with its service signals, and answers who-are-you with the reached
// subscriber's answer-back. The trunk runs its real body at_zuv.
#include <cstdio>
#include <cstring>
#include <vector>

#include "config/subscribers.h"
#include "exchange/exchange.h"
#include "exchange/subtel.h"
#include "platform/cp866.h"
#include "store/passport.h"
#include "store/store.h"
#include "support/line_centre.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"

namespace {

using zuvtest::FarEnd;
using zuvtest::Reg;

constexpr int AT = 3, NAPR = 30;
constexpr char SHIFT_LAT = 0;

std::string trunk_napr() {
  return LineCentre::napr_head("ЦЕНТР АТ") +
         "N010 NOP ZUV_T  OBT 000010 M 000 000 (11111) 0 ОБРАБОТКА\n"
         "L004/050 001 0 B 00000000000000000 0 0 00 00 0\nZ123900\nE;\n" +
         "N030 NAT ZUV-KK MGA 123030 M 000 000 (11111) 0 АТ СТАНЦИЯ\n"
         "L003/050 001 0 B 00000000000000000 0 0 00 00 0\n"
         "Z123500 A\nE;\n";
}

// The far exchange: confirms the centre's clears, answers a seizure with
// proceed-to-select (or not), connects once the six digits are in, sends
// its service signal, and answers who-are-you with the subscriber's
// answer-back.
struct FarExchange {
  FarEnd f;
  std::string heard;
  bool proceed = true;
  std::string signal;       // sent as codes once connected
  std::string answer_back;  // codes; empty: none
  // In place of answer_back: the answer to each who-are-you in turn (an
  // empty one, and any after the last, answers nothing).
  std::vector<std::string> answer_backs;
  // Typed once the centre's output (as printed) holds `when`, after
  // `delay` seconds.
  struct Reply {
    std::string when, codes;
    double delay;
    double at = -1;
  };
  std::vector<Reply> replies;
  double now = 0;
  int digits = -1;          // codes heard since the proceed, -1 before it
  char reg = -1;
  int asked = 0;
  void react() {
    const std::string fresh = f.take();
    heard += fresh;
    now += 0.05;
    Reg r = Reg::none;
    const std::string text = fresh.empty() ? std::string() : zuvtest::text_of(heard, r);
    for (Reply& y : replies) {
      if (y.at < 0 && !y.when.empty() && text.find(y.when) != std::string::npos) y.at = now + y.delay;
      if (y.at >= 0 && now >= y.at) {
        f.send(y.codes);
        y.when.clear();
        y.at = -1;
      }
    }
    for (char c : fresh) {
      if (c == zuvtest::RAW_CALL && proceed) {
        f.send("+");
        digits = 0;
      } else if (c == zuvtest::RAW_CLEAR) {
        f.send(std::string(1, zuvtest::RAW_CLEAR));
        digits = -1;
      } else if (digits >= 0 && uint8_t(c) < 32 && c != 4) {
        if (++digits == 6) {
          f.send("*");
          if (!signal.empty()) f.send(zuvtest::codes_of(signal));
          digits = -1;
        }
      } else if (c == 0 || c == 4 || c == 31) {
        reg = c;
      } else if (c == 13 && reg == 4) {
        ++asked;
        if (answer_backs.empty()) {
          if (!answer_back.empty()) f.send(answer_back);
        } else if (size_t(asked) <= answer_backs.size()) {
          f.send(answer_backs[size_t(asked) - 1]);
        }
      }
      if (c == 0 || c == 4 || c == 31) reg = c;
    }
  }
};

class SubscriberTrunk : public LineCentre {
 protected:
  void SetUp() override {
    SetUpCentre(trunk_napr());
    if (HasFatalFailure()) return;
    ASSERT_NE(TABLIN[AT].snp, nullptr);
    ASSERT_EQ(TABLIN[AT].type_line, kk_MAG);
    TABLIN[AT].p_emulat = 0;
    TABLIN[AT].state_line = S_PB;
    STB_ROUTE& d = *TABLIN[AT].snp;
    d.wt_break_cnf = 2;
    d.wt_call_cnf = 3;
    d.wt_cnct = 10;
    d.wt_get_ao = 5;
    d.Q_N_OUT = 6;
    AT_ROUTE_LOC[0] = 123;
    ROUTE_TLG_AT = 0;
    ASSERT_GE(abon_insert({123456, hozr, FALSE}), 0);
  }
  void TearDown() override {
    AT_ROUTE_LOC[0] = 0;
    LineCentre::TearDown();
  }
  // A subscriber's answer-back: CR LF, figures, "02 ", number, blank,
  // Russian, five letters, Latin (20 characters).
  static std::string answer_back(const std::string& number) {
    return zuvtest::codes_of("\n02 " + number + " АБОНЕ") + std::string(1, SHIFT_LAT);
  }
  void pump(FarExchange& x, double s) {
    for (double t = 0; t < s; t += 0.05) {
      wait_s(0.05);
      x.react();
    }
  }
  // The line signals a raw far end heard (call, clear).
  static std::string signals(const std::string& raw) {
    std::string s;
    for (char c : raw)
      if (c == zuvtest::RAW_CLEAR || c == zuvtest::RAW_CALL) s += c;
    return s;
  }
  static std::string printed(const std::string& codes) {
    Reg r = Reg::none;
    return zuvtest::text_of(codes, r);
  }
  // A telegram for subscriber 123500, stored for the trunk's direction.
  uint32_t queue_telegram(const std::string& body = "МОСКВА ИВАНОВУ=ПРИЕЗЖАЮ ЗАВТРА=ПЕТРОВ", int ctg = 4) {
    t_pascom p{};
    p.route = 123;
    p.index = 500;
    p.type_net = net_AT;
    p.prt = 3;
    p.ctg = uint8_t(ctg);
    p.nline = -1;
    p.pp = 1;
    p.rc_time = zuv_now();
    p.unic = 4711;
    const std::string t = cp866::from_utf8("ЗЦЗЦ 001 П 02 123 500 1\r\n(123 123456/01 0001 1000 21.12)\r\n" + body +
                                           "\r\nНННН  ");
    p.size = uint16_t(t.size() + 1);
    EXPECT_EQ(c_creat(&p, t.c_str()), 1);
    const auto w = waiting(NAPR);
    return w.empty() ? 0 : w.back();
  }
};

// A subscriber of the far exchange hands in telegrams: the centre answers
// the call, exchanges answer-backs and confirms each telegram with the
// trunk's receipt; with MaxSerFromAba 2 the call ends after the second.
TEST_F(SubscriberTrunk, ASubscriberHandsInTelegramsUpToTheLimitOfACall) {
  const int16_t was = MaxSerFromAba;
  MaxSerFromAba = 2;
  std::string answered, received;
  run({{AT, at_zuv}}, [&] {
    FarExchange x;
    x.proceed = false;
    ASSERT_TRUE(x.f.dial(port(AT)));
    pump(x, 3);
    x.heard.clear();
    x.f.send(std::string(1, zuvtest::RAW_CALL));
    pump(x, 2);
    answered = x.heard;
    x.f.who();
    pump(x, 4);
    x.f.send(answer_back("123456"));
    pump(x, 3);
    x.heard.clear();
    for (int k = 0; k < 3; ++k) {
      x.f.type("ZCZC П 02 123500\nМОСКВА ИВАНОВУ=ПРИЕЗЖАЮ\nNNNN  ");
      pump(x, 3);
      x.f.who();
      pump(x, 12);
    }
    received = x.heard;
  });
  MaxSerFromAba = was;
  EXPECT_EQ(answered.substr(0, 1), "M") << "208 answers the call";
  const std::string text = printed(received);
  size_t receipts = 0;
  for (size_t at = text.find("/02 "); at != std::string::npos; at = text.find("/02 ", at + 1)) ++receipts;
  EXPECT_EQ(receipts, 2u) << text;
  EXPECT_NE(text.find(" /02 001 "), std::string::npos) << text;
  EXPECT_NE(text.find("02 123456 АБОНЕ"), std::string::npos) << "the subscriber's answer-back in the receipt";
  EXPECT_NE(received.find(zuvtest::RAW_CLEAR), std::string::npos) << "cleared after the second receipt";
  size_t stored = 0;
  for (int n = 1; n < MAX_QNAPR; ++n)
    if (TB_NAPR[n]) stored += waiting(n).size();
  EXPECT_EQ(stored, 2u);
}

// A delivery attempt by the exchange's answer after dialling: OCC and NC
// are tried again later, NP and DER never again, GA goes on to the
// subscriber, who gets the telegram with its preamble and end.
TEST_F(SubscriberTrunk, DeliveryByTheExchangesAnswer) {
  struct Case {
    const char* what;
    const char* signal;
    t_sys outcome;
    int count_rep;  // of the passport after the attempt, as the store returned it
    bool delivered;
  } cases[] = {
      {"busy", "OCC", sys_OCC, 1, false},
      {"no circuit", "NC", sys_NC, 1, false},
      {"not a subscriber", "NP", sys_NP, 11, false},
      {"out of order", "DER", sys_DER, 11, false},
      {"go ahead", "GA", sys_NO, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t slot = 0;
    std::string heard;
    run({{AT, at_zuv}}, [&] {
      FarExchange x;
      x.signal = std::string("\n") + c.signal + "\n";
      x.answer_back = answer_back("123500");
      ASSERT_TRUE(x.f.dial(port(AT)));
      pump(x, 3);
      x.heard.clear();
      slot = queue_telegram();
      ASSERT_NE(slot, 0u) << "queued for the trunk";
      pump(x, 90);
      heard = x.heard;
    });
    const t_pascom p = stored_passport(slot);
    const std::string text = printed(heard);
    EXPECT_EQ(heard.substr(0, 1), "K") << "the seizure";
    Reg dig = Reg::dig;  // the digits go in the figures register, without a shift
    const std::string dialled = zuvtest::text_of(heard, dig);
    EXPECT_NE(dialled.find("123500"), std::string::npos) << "the number dialled: " << dialled;
    if (c.delivered) {
      EXPECT_EQ(uint8_t(p.auto_ans_rec[p.count_rep]), uint8_t(c.outcome));
      EXPECT_TRUE(waiting(NAPR).empty()) << "confirmed to the store";
      EXPECT_NE(text.find("МОСКВА ИВАНОВУ=ПРИЕЗЖАЮ ЗАВТРА=ПЕТРОВ"), std::string::npos) << text;
      char un[16];
      std::snprintf(un, sizeof un, "%08u", unsigned(p.unic));
      EXPECT_NE(text.find(std::string("/02 001 1000 21.12  УН:") + un), std::string::npos) << text;
      // The telegram as the subscriber's teleprinter prints it: the
      // trunk's preamble in place of the stored first line, the text from
      // the intitle line on, the time.
      const size_t from = text.find("ЗЦЗЦ");
      ASSERT_NE(from, std::string::npos) << text;
      EXPECT_EQ(text.substr(from, text.find("НННН  ") + 14 - from),
                "ЗЦЗЦ 001 П02 123 500 1\r\n\r\n\n\n(123 123456/01 0001 1000 21.12)\r\n"
                "МОСКВА ИВАНОВУ=ПРИЕЗЖАЮ ЗАВТРА=ПЕТРОВ\r\nНННН  1000");
    } else {
      EXPECT_EQ(p.count_rep, c.count_rep);
      for (int k = 0; k < std::min(c.count_rep, 10); ++k) EXPECT_EQ(uint8_t(p.auto_ans_rec[k]), uint8_t(c.outcome)) << k;
      EXPECT_EQ(text.find("ИВАНОВУ"), std::string::npos) << "no text went out: " << text;
    }
    TearDown();
    SetUp();
  }
}

// Blocked as faulty, the trunk answers a call with the notice that the
// connection is closed, whole even with a centre name of 35 characters
// (its longest); blocked by the operator it answers nothing.
TEST_F(SubscriberTrunk, ABlockedTrunkTellsACallerTheConnectionIsClosed) {
  std::memset(ZUV_NAME, 0, sizeof ZUV_NAME);
  std::memcpy(ZUV_NAME, std::string(35, 'N').c_str(), 35);
  std::string faulty, blocked;
  t_stln after_ba = S_NULL, after_bd = S_NULL;
  run({{AT, at_zuv}}, [&] {
    FarExchange x;
    x.proceed = false;
    ASSERT_TRUE(x.f.dial(port(AT)));
    pump(x, 3);
    send_yk(AT, 4, S_BA, 0);
    pump(x, 1);
    after_ba = TABLIN[AT].state_line;
    x.heard.clear();
    x.f.send(std::string(1, zuvtest::RAW_CALL));
    pump(x, 1);
    x.f.send(std::string(1, zuvtest::RAW_ANSWER));  // the centre's call answered
    pump(x, 15);
    faulty = x.heard;
    send_yk(AT, 4, S_BD, 0);
    pump(x, 1);
    after_bd = TABLIN[AT].state_line;
    x.heard.clear();
    x.f.send(std::string(1, zuvtest::RAW_CALL));
    pump(x, 5);
    blocked = x.heard;
  });
  EXPECT_EQ(after_ba, S_BA);
  EXPECT_EQ(after_bd, S_BD);
  const std::string text = printed(faulty);
  EXPECT_NE(text.find("21.12 1000 ЗУВ-А(" + std::string(35, 'N') + ") СВЯЗЬ ЗАКРЫТА"), std::string::npos) << text;
  EXPECT_EQ(blocked, "") << "no answer while blocked by the operator";
}

// The trunk test: after the exchange refused the seizure for a delivery,
// the trunk is seized every 60 s for 30 s until the exchange answers with
// proceed-to-select; then it works again.
TEST_F(SubscriberTrunk, TheTrunkTestSeizesUntilTheExchangeAnswers) {
  std::string seized;
  t_stln during = S_NULL, after = S_NULL;
  run({{AT, at_zuv}}, [&] {
    FarExchange x;
    x.proceed = false;
    ASSERT_TRUE(x.f.dial(port(AT)));
    pump(x, 3);
    queue_telegram();
    pump(x, 10);
    during = TABLIN[AT].state_line;
    x.heard.clear();
    pump(x, 65);
    seized = signals(x.heard);
    x.f.send("+");
    pump(x, 2);
    after = TABLIN[AT].state_line;
  });
  EXPECT_EQ(during, S_CB) << "no proceed-to-select: the trunk test";
  EXPECT_EQ(seized, "KJ") << "seized 30 s, released 30 s";
  EXPECT_EQ(after, S_PB);
}

// The subscriber reached on a delivery: its answer-back must name the
// dialled number (twice tried), or another of the route at a delivery
// point of the whole route; a crypt whose last answer-back does not come
// goes to the operator's processing direction.
TEST_F(SubscriberTrunk, TheSubscriberReachedOnADelivery) {
  const std::string own = answer_back("123500");
  const std::string other = answer_back("123501");
  const std::string route_wide = zuvtest::codes_of("\n02 123501 АБРУС") + std::string(1, SHIFT_LAT);
  using Reply = FarExchange::Reply;
  struct Case {
    const char* what;
    int ctg;
    std::vector<std::string> answer_backs;
    std::vector<Reply> replies;
    int outcome;  // the first attempt's; -1 delivered
    bool to_operator;
  } cases[] = {
      {"another number, twice", 4, {other, other}, {}, sys_ERR_AO, false},
      {"another number at a route-wide point", 4, {route_wide, route_wide}, {}, -1, false},
      {"a crypt without its last answer-back", 1, {own, ""},
       {{"ИТЕ АО", zuvtest::codes_of("\nАО ВЫКЛ"), 15}}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t slot = 0;
    std::string heard;
    run({{AT, at_zuv}}, [&] {
      FarExchange x;
      x.signal = "\nGA\n";
      x.answer_backs = c.answer_backs;
      x.replies = c.replies;
      ASSERT_TRUE(x.f.dial(port(AT)));
      pump(x, 3);
      x.heard.clear();
      slot = queue_telegram("МОСКВА ИВАНОВУ=ПРИЕЗЖАЮ ЗАВТРА=ПЕТРОВ", c.ctg);
      pump(x, 150);
      heard = x.heard;
    });
    const t_pascom p = stored_passport(slot);
    const std::string text = printed(heard);
    if (c.to_operator) {
      EXPECT_TRUE(waiting(NAPR).empty()) << text;
      ASSERT_EQ(waiting(10).size(), 1u) << "re-routed to the processing direction: " << text;
      EXPECT_NE(text.find("ПЕТРОВ"), std::string::npos) << text;
    } else if (c.outcome < 0) {
      EXPECT_TRUE(waiting(NAPR).empty()) << text;
      EXPECT_EQ(uint8_t(p.auto_ans_rec[p.count_rep]), sys_NO) << text;
    } else {
      EXPECT_EQ(uint8_t(p.auto_ans_rec[0]), c.outcome) << text;
      EXPECT_LT(p.count_rep, 10) << "to be tried again";
      EXPECT_EQ(text.find("ПЕТРОВ"), std::string::npos) << "no text went out: " << text;
    }
    TearDown();
    SetUp();
  }
}

}  // namespace
