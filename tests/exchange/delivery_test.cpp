// The exchange delivery line on the real kernel: a position on line 2
// (direction 21, number 123021) reached through the exchange, played by a
// raw far end that answers the seizure and types its answer-back.
#include <vector>

#include "call_fixture.h"
#include "files/files.h"
#include "platform/cp866.h"
#include "store/passport.h"
#include "store/queues.h"
#include "store/store.h"

namespace {

constexpr const char* POSITION_AO = "ABCDEFG 123021 XY";

class DeliveryLine : public ExchangeCalls {
 protected:
  std::string napr_text() const override {
    std::string n = call_napr();
    const std::string kmg = "ZUV-KK KMG 123021";
    n.replace(n.find(kmg), kmg.size(), "ZUV-KK PGA 123021");
    const std::string list = "Z123021 A\n";
    n.replace(n.find(list), list.size(), "Z123021\n");
    return n;
  }
  void SetUp() override {
    ExchangeCalls::SetUp();
    if (HasFatalFailure()) return;
    TABLIN[KMG].type_line = kk_PGA;
    AT_ROUTE_LOC[0] = 123;
  }
  static uint32_t stored(const std::string& body_utf8, int ctg = 4) {
    const std::string t = "ЗЦЗЦ "_866 + std::string("\xF8") + cp866::from_utf8("017 123021 1\r\n" + body_utf8);
    t_pascom p = tln(123021, 3, ctg, uint16_t(t.size()));
    p.pp = 1;
    EXPECT_EQ(c_creat(&p, t.c_str()), 1);
    return p.dcom;
  }
  static std::vector<uint32_t> delivered() {
    std::vector<uint32_t> all;
    for (int prt = 0; prt < 5; ++prt)
      for (uint32_t s : list(21, 2, prt)) all.push_back(s);
    return all;
  }
  // One delivery run: the position answers with `ao`; what it printed.
  // The configured answer-back (20 codes as received), when given, is set
  // before the telegram is stored.
  std::string deliver(const char* ao, uint32_t* slot, const char* configured = nullptr) {
    std::string printed;
    calls(
        [&](std::array<Subscriber, LINES>& s) {
          if (configured) configure_ao(configured);
          s[KMG].answer_back = ao;
          *slot = stored("МОСКВА ИВАНОВУ=\r\nПРИЕЗЖАЮ ЗАВТРА=\r\n");
          pump(60);
          printed = s[KMG].printed();
        },
        {{KMG, proc_ckk}});
    return printed;
  }
  static void configure_ao(const char* ao20) {
    ASSERT_GE(F_A_ANSWER, 0);
    ZUV_lseek(F_A_ANSWER, int32_t(KMG) * 20, SEEK_SET);
    ASSERT_EQ(ZUV_write(F_A_ANSWER, ao20, 20), 20);
    TABLIN[KMG].t_chk_ao = 1;
  }
};

TEST_F(DeliveryLine, ATelegramIsDeliveredToThePositionAndConfirmed) {
  uint32_t slot = 0;
  const std::string printed = deliver(POSITION_AO, &slot);
  EXPECT_NE(printed.find("ПРИЕЗЖАЮ ЗАВТРА="), std::string::npos) << printed;
  EXPECT_EQ(delivered(), std::vector<uint32_t>{slot});
  EXPECT_TRUE(waiting(21).empty());
}

// On a line that checks answer-backs the position must give the configured
// one before it gets the telegram; a stranger's call gets nothing.
TEST_F(DeliveryLine, TheAnswerBackIsCheckedAgainstTheConfiguredOne) {
  struct Case {
    const char* configured;
    bool delivered;
  };
  for (const Case& c : {Case{"\xF9" "ABCDEFG \xF8" "123021 \xF9" "XY", true},
                        Case{"\xF9" "ABCDEFG \xF8" "123099 \xF9" "XY", false}}) {
    SCOPED_TRACE(c.configured);
    TearDown();
    SetUp();
    uint32_t slot = 0;
    const std::string printed = deliver(POSITION_AO, &slot, c.configured);
    EXPECT_EQ(printed.find("ПРИЕЗЖАЮ ЗАВТРА=") != std::string::npos, c.delivered) << printed;
    EXPECT_EQ(delivered().size(), c.delivered ? 1u : 0u);
    if (!c.delivered) {
      EXPECT_EQ(int(QUE[slot].nom_que), 0) << "given back to its queue";
    }
  }
}

// A line that only takes telegrams in delivers none.
TEST_F(DeliveryLine, AnInputOnlyLineDeliversNothing) {
  TABLIN[KMG].type_trans = t_inp;
  uint32_t slot = 0;
  const std::string printed = deliver(POSITION_AO, &slot);
  EXPECT_TRUE(delivered().empty());
  EXPECT_EQ(printed.find("ПРИЕЗЖАЮ"), std::string::npos);
}

// A crypt telegram goes only after the position confirms its readiness; a
// position that never does closes the line and keeps the telegram.
TEST_F(DeliveryLine, ACryptTelegramWithoutTheReadinessAnswerClosesTheLine) {
  uint32_t slot = 0;
  std::string printed;
  calls(
      [&](std::array<Subscriber, LINES>& s) {
        s[KMG].answer_back = POSITION_AO;
        slot = stored("МОСКВА ИВАНОВУ=\r\nКРИПТ=\r\n", 1);
        pump(420);
        printed = s[KMG].printed();
      },
      {{KMG, proc_ckk}});
  EXPECT_EQ(printed.find("КРИПТ="), std::string::npos) << printed;
  size_t asked = 0;
  for (size_t at = printed.find("ПОДТВЕРДИТЕ"); at != std::string::npos; at = printed.find("ПОДТВЕРДИТЕ", at + 1)) ++asked;
  EXPECT_EQ(asked, 3u) << printed;
  EXPECT_TRUE(delivered().empty());
  EXPECT_EQ(int(QUE[slot].nom_que), 0) << "given back";
  EXPECT_EQ(TABLIN[KMG].state_line, S_BD);
}

}  // namespace
