// Delivery of queued telegrams to exchange subscribers on the real kernel
// with raw far ends: the subscriber is called, its answer-back checked
// against the destination, the telegram sent framed and confirmed; a wrong
// number is asked once more and the telegram returned with its reason; two
// telegrams go out in one call.
#include <vector>

#include "call_fixture.h"
#include "platform/cp866.h"
#include "store/passport.h"
#include "store/queues.h"
#include "store/route.h"
#include "store/store.h"
#include "tables/directions.h"

namespace {

// The subscriber's answer-back (20 codes with the shifts) names its number.
constexpr const char* RIGHT_AO = "ABCDEFG 123025 XY";

class Delivery : public ExchangeCalls {
 protected:
  void SetUp() override {
    ExchangeCalls::SetUp();
    AT_ROUTE_LOC[0] = 123;  // the subscriber network's centre 123 is this one
  }
  // A telegram of the subscriber network for subscriber `to` (123025:
  // line C; 123021: behind the trunk on line 2).
  static uint32_t stored(const std::string& body_utf8, int ctg = 4, int32_t to = 123025) {
    const std::string t = "ЗЦЗЦ "_866 + std::string("\xF8") +
                          cp866::from_utf8("017 " + std::to_string(to) + " 1\r\n" + body_utf8);
    t_pascom p = tln(to, 3, ctg, uint16_t(t.size()));
    p.type_net = net_AT;
    p.pp = 1;
    EXPECT_EQ(c_creat(&p, t.c_str()), 1);
    return p.dcom;
  }
  static std::vector<uint32_t> waiting_for_c() { return waiting(25); }
  // A crypto telegram stored for C, and the wait in the script until its
  // announcement (which asks to switch the answer-back unit off) is out.
  uint32_t crypto_announced(Subscriber& c) {
    c.answer_back = RIGHT_AO;
    const uint32_t slot = stored("МОСКВА ИВАНОВУ=\r\nКРИПТ=\r\n", 1);
    for (int k = 0; k < 60 && c.printed().find("ОТКЛЮ") == std::string::npos; ++k) pump(1);
    pump(12);
    return slot;
  }
  // Confirmed: in the direction's queue 2, at any priority.
  static std::vector<uint32_t> delivered(int napr = 25) {
    std::vector<uint32_t> all;
    for (int prt = 0; prt < 5; ++prt)
      for (uint32_t s : list(napr, 2, prt)) all.push_back(s);
    return all;
  }
};

constexpr const char* RIGHT = RIGHT_AO;
constexpr const char* WRONG = "ABCDEFG 123999 XY";

TEST_F(Delivery, ATelegramIsDeliveredToTheSubscriberAndConfirmed) {
  uint32_t slot = 0;
  std::string printed;
  int calls_made = -1, asked = -1;
  calls([&](std::array<Subscriber, LINES>& s) {
    s[C].answer_back = RIGHT;
    slot = stored("МОСКВА ИВАНОВУ=\r\nПРИЕЗЖАЮ ЗАВТРА=\r\nПЕТРОВ\r\n", 0);
    pump(60);
    printed = s[C].printed();
    calls_made = s[C].calls;
    asked = s[C].asked;
  });
  EXPECT_EQ(calls_made, 1);
  EXPECT_EQ(asked, 2) << "the answer-back before the text and after it";
  EXPECT_TRUE(waiting_for_c().empty());
  EXPECT_EQ(delivered(), std::vector<uint32_t>{slot}) << "confirmed to the store";
  char un[24];
  std::snprintf(un, sizeof un, " УН:%08u", unsigned(stored_passport(slot).unic));
  const size_t first = printed.find(un), announce = printed.find("ПЕРЕДАЕТСЯ В ОБЕСПЕ");
  const size_t text = printed.find("ПРИЕЗЖАЮ ЗАВТРА="), last = printed.rfind(un);
  EXPECT_NE(first, std::string::npos) << printed;
  EXPECT_LT(first, announce) << printed;
  EXPECT_LT(announce, text) << printed;
  EXPECT_LT(text, last) << "the unique number again at the end\n" << printed;
  EXPECT_EQ(printed.find("017 123025"), std::string::npos) << "the stored first line is not sent\n" << printed;
  EXPECT_EQ(TABLIN[C].num_tr, 1);
}

TEST_F(Delivery, AWrongAnswerBackIsAskedOnceMoreAndTheTelegramReturned) {
  uint32_t slot = 0;
  int asked = -1;
  calls([&](std::array<Subscriber, LINES>& s) {
    s[C].answer_back = WRONG;
    slot = stored("МОСКВА ИВАНОВУ=\r\nТЕКСТ=\r\n");
    pump(14);
    asked = s[C].asked;
  });
  EXPECT_EQ(asked, 2) << "asked once more";
  const t_pascom p = stored_passport(slot);
  EXPECT_EQ(p.auto_ans_rec[0], char(sys_ERR_AO)) << "the attempt's reason: answer-back not confirmed";
  EXPECT_TRUE(delivered().empty());
}

TEST_F(Delivery, TwoTelegramsGoOutInOneCallOnASubscriberLine) {
  uint32_t one = 0, two = 0;
  int calls_made = -1;
  std::string printed;
  calls([&](std::array<Subscriber, LINES>& s) {
    s[C].answer_back = RIGHT;
    one = stored("ПЕРВАЯ=\r\nТЕКСТ=\r\n");
    two = stored("ВТОРАЯ=\r\nТЕКСТ=\r\n");
    pump(120);
    calls_made = s[C].calls;
    printed = s[C].printed();
  });
  EXPECT_EQ(calls_made, 1) << printed;
  const std::vector<uint32_t> d = delivered();
  EXPECT_EQ(d.size(), 2u) << printed;
  EXPECT_LT(printed.find("ПЕРВАЯ"), printed.find("ВТОРАЯ")) << printed;
}

// A crypto telegram: the subscriber confirms that its answer-back unit is
// off (and it gives none when asked), takes the text and confirms the unit
// on again; its answer-back then does not come back, so the telegram goes
// to the operator's processing direction instead of being retried.
TEST_F(Delivery, ACryptoTelegramWithoutTheFinalAnswerBackGoesToTheOperator) {
  uint32_t slot = 0;
  std::string printed;
  calls([&](std::array<Subscriber, LINES>& s) {
    Subscriber& c = s[C];
    slot = crypto_announced(c);
    c.answer_back.clear();
    c.f.send(zuvtest::codes_of("\nАО ВЫКЛ"));
    auto count = [&] {
      size_t n = 0;
      const std::string t = c.printed();
      for (size_t at = t.find("УН:"); at != std::string::npos; at = t.find("УН:", at + 1)) ++n;
      return n;
    };
    for (int k = 0; k < 120 && count() < 2; ++k) pump(0.5);
    pump(4);  // the end is out and the centre listens
    c.f.send(zuvtest::codes_of("\nАО ВКЛ"));
    pump(20);
    printed = c.printed();
  });
  EXPECT_NE(printed.find("КРИПТ="), std::string::npos) << printed;
  EXPECT_TRUE(delivered().empty());
  EXPECT_EQ(waiting(10), std::vector<uint32_t>{slot}) << "with the operator\n" << printed;
}

// On a trunk every telegram has a call of its own (the far exchange
// answers the seizure; no digits are dialled on the test's trunk): the
// line clears after the first, and the next attention brings the second.
TEST_F(Delivery, OnATrunkEachTelegramHasItsOwnCall) {
  int calls_made = -1;
  calls([&](std::array<Subscriber, LINES>& s) {
    s[KMG].answer_back = "ABCDEFG 123021 XY";
    stored("ПЕРВАЯ=\r\nТЕКСТ=\r\n", 4, 123021);
    stored("ВТОРАЯ=\r\nТЕКСТ=\r\n", 4, 123021);
    pump(70);
    send_att(21);  // the clock's periodic attention to directions with telegrams waiting
    pump(70);
    calls_made = s[KMG].calls;
  });
  EXPECT_EQ(calls_made, 2);
  EXPECT_EQ(delivered(21).size(), 2u);
}

// The crypto handshake fails when the answer-back still comes back after
// the subscriber said its unit is off: no text goes, the telegram is given
// back.
TEST_F(Delivery, ACryptoHandshakeFailsWhileTheAnswerBackStillComes) {
  uint32_t slot = 0;
  std::string printed;
  calls([&](std::array<Subscriber, LINES>& s) {
    Subscriber& c = s[C];
    slot = crypto_announced(c);
    c.f.send(zuvtest::codes_of("\nАО ВЫКЛ"));  // but the unit answers still
    pump(20);
    printed = c.printed();
  });
  EXPECT_EQ(printed.find("КРИПТ="), std::string::npos) << printed;
  EXPECT_TRUE(delivered().empty());
  // Given back to the store, which queues it again (a crypto telegram with
  // the operator's processing direction).
  EXPECT_EQ(int(QUE[slot].nom_que), 0);
  EXPECT_EQ(waiting(10), std::vector<uint32_t>{slot});
}

}  // namespace
