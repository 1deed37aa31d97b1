// The helpers of subscriber telegrams on the real kernel: the pre-header
// check as a table (the network code, the address in its two forms, the
// faults and the category rules), the answer-back readers, the service
// signal in an exchange's answer, and the trunk's output wait that a
// subscriber typing meanwhile cuts short.
#include <vector>

#include "exchange/exchange.h"
#include "exchange/subtel.h"
#include "lines/rsl.h"
#include "line_fixture.h"
#include "platform/cp866.h"

namespace {

using zuvtest::FarEnd;

class SubscriberHelpers : public ExchangeLines {
 protected:
  // Runs fn in the process of line AB with its exchange block.
  void in_ab(std::function<void()> fn) {
    static std::function<void()> f;
    f = std::move(fn);
    run({{AB, [] {
            auto* m = static_cast<t_locln_ab*>(give_mem(sizeof(t_locln_ab), 0));
            InitLocBuffers(P_LINE, m->buffers);
            TABLIN[P_LINE].loc_ln = m;
            do get_rs_p();
            while (ACT_PROC.sourc != EV_CMD);
            f();
            for (;;) get_rs_p();
          }}},
        [] {
          wait_s(1);
          send_yk(AB, 99, 0, 0);
          wait_s(1);
        });
  }
};

// The pre-header as the receive buffer holds it (register shifts already
// dropped by the reception, the start signal written as "ЗЦЗЦ").
TEST_F(SubscriberHelpers, ThePreHeaderAsATable) {
  struct Case {
    const char* what;
    std::string line;  // after "ЗЦЗЦ"
    const char* fault;  // null: accepted
    t_net net;
    int address, prt, ctg, yw;
  } cases[] = {
      {"network 02 and a six-digit address, with a notice", " \xFA\x8F-\x93 02 123456\r\n", nullptr, net_AT, 123456, 3, 4, 1},
      {"route blank index", " \x8F-\x93 02 123 456\r\n", nullptr, net_AT, 123456, 3, 4, 1},
      {"no network code: the centre's network", " \x8F 123456\r\n", nullptr, net_KC, 123456, 3, 4, 0},
      {"two blanks before the CR", " \x80 01 200001  \r", nullptr, net_KC, 200001, 1, 4, 0},
      {"network code 03", " \x8F 03 123456\r\n", "NET", net_NO, 0, 0, 0, 0},
      {"a four-digit address", " \x8F 1234\r\n", "NUM", net_NO, 0, 0, 0, 0},
      {"route without its index", " \x8F 123 45\r\n", "NUM", net_NO, 0, 0, 0, 0},
      {"no blank after the start", "\x8F 123456\r\n", "PRZ", net_NO, 0, 0, 0, 0},
      {"no CR within 38 characters", std::string(" \x8F 123456") + std::string(30, ' ') + "\r", "PRZ", net_NO, 0, 0, 0, 0},
      {"an unknown priority letter", " \x9F 123456\r\n", "PRT", net_NO, 0, 0, 0, 0},
      {"a second letter that is no notice", " \x8F-\x8A 123456\r\n", "CTG", net_NO, 0, 0, 0, 0},
      {"category 2 with priority 3 and a notice", " \x8F\x8C\x93 123456\r\n", "PRT", net_NO, 0, 0, 0, 0},
      {"the rocket priority on an exchange line", " \x90 123456\r\n", "PRT", net_NO, 0, 0, 0, 0},
      {"category 5", " \x8F\x91 123456\r\n", "CTG", net_NO, 0, 0, 0, 0},
  };
  struct Got {
    const char* fault;
    t_getat at;
  };
  std::vector<Got> got;
  in_ab([&] {
    for (const Case& c : cases) {
      at_put_ZCZC();
      for (char b : c.line) buf_write(P_LINE, 0, uint8_t(b));
      t_getat at{};
      logical kod = FALSE;
      const char* f = at_analiz_comm(&kod, &at);
      EXPECT_EQ(kod, f == nullptr);
      got.push_back({f, at});
    }
  });
  ASSERT_EQ(got.size(), std::size(cases));
  const struct {
    const char* name;
    const char* text;
  } faults[] = {{"NET", AT_ERR_NET}, {"NUM", AT_ERR_NUM}, {"PRZ", AT_ERR_PRZ}, {"PRT", AT_ERR_PRT}, {"CTG", AT_ERR_CTG}};
  for (size_t k = 0; k < got.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.what);
    const char* want = nullptr;
    for (const auto& f : faults)
      if (c.fault && std::string(c.fault) == f.name) want = f.text;
    EXPECT_EQ(got[k].fault, want);
    if (c.fault) continue;
    EXPECT_EQ(got[k].at.net, c.net);
    EXPECT_EQ(got[k].at.route * 1000 + got[k].at.index, c.address);
    EXPECT_EQ(got[k].at.prt, c.prt);
    EXPECT_EQ(got[k].at.ctg, c.ctg);
    EXPECT_EQ(got[k].at.yw, c.yw);
  }
}

TEST(SubscriberAnswerBacks, NationalTelexAndRouteWidePoints) {
  int16_t net = 0;
  int32_t num = 0;
  // A national answer-back of the subscriber network.
  const char nat[] = "\r\n\xF8" "02 123456 \xFA\x80\x81\x8E\x8D\x85\xF9";
  EXPECT_EQ(test_auto_USSR(nat, &net, &num), 1);
  EXPECT_EQ(net, net_AT);
  EXPECT_EQ(num, 123456);
  EXPECT_EQ(test_auto_USSR("\r\n\xF8" "03 123456 \xFA\x80\x81\x8E\x8D\x85\xF9", &net, &num), 0);
  EXPECT_EQ(net, net_NO);
  struct Case {
    const char* ao;
    int ok;
    int32_t num;
  } telex[] = {
      {"\r\n\xF9" "412345 ABCD RU\xF9", 1, 412345},
      {"\r\n\xF9" "4123 45 ABCD RU\xF9", 0, 0},  // six digits split by a blank
      {"\r\n\xF9" "ABCDEFGHIJKLMNOPQ123456", 0, 0},  // beyond 20 characters
  };
  for (const Case& c : telex) {
    num = 0;
    EXPECT_EQ(test_auto_TELEX(c.ao, &num), c.ok) << c.ao;
    EXPECT_EQ(num, c.num) << c.ao;
  }
  // Characters 16-18 name a delivery point of a whole route.
  EXPECT_TRUE(is_DOC_AO("\r\n\xF8" "02 123000 \xFA" "AB\x90\x93\x91\xF9"));
  EXPECT_FALSE(is_DOC_AO("\r\n\xF8" "02 123000 \xFA" "AB\x90\x93\x92\xF9"));
  // The service signal of an exchange's answer, in its order.
  EXPECT_EQ(test_sys("\r\nOCC\r\n"), sys_OCC);
  EXPECT_EQ(test_sys("NC DER"), sys_DER);
  EXPECT_EQ(test_sys("NP"), sys_NP);
  EXPECT_EQ(test_sys("XYZ"), sys_NO);
  EXPECT_STREQ(text_sys(12), "ПРД"_866);
}

// A subscriber who types while a text goes out: a fourth character ends
// the wait at once (three are tolerated); the attempt's count stops the
// delivery at four in all.
TEST_F(SubscriberHelpers, TheFourthTypedCharacterEndsTheOutputWait) {
  static std::vector<int> waits, counts;
  waits.clear();
  counts.clear();
  static t_pascom psp{};
  static int krem = 0, stop = 0;
  run({{AB, [] {
          auto* m = static_cast<t_locln_ab*>(give_mem(sizeof(t_locln_ab), 0));
          InitLocBuffers(P_LINE, m->buffers);
          TABLIN[P_LINE].loc_ln = m;
          for (int k = 0; k < 2; ++k) {
            do get_rs_p();  // the script's go
            while (ACT_PROC.sourc != EV_CMD);
            static const std::string text(400, 'A');
            put_rs_t(P_LINE, text.c_str());
            int cn = 0;
            waits.push_back(wait_print_rem(100, &cn));
            counts.push_back(cn);
            stop_rs_t(P_LINE);
            stop = at_rem(&krem, cn, &psp);
          }
          for (;;) get_rs_p();
        }}},
      [&] {
        FarEnd f;
        ASSERT_TRUE(f.dial(port(AB)));
        wait_s(1);
        send_yk(AB, 99, 0, 0);
        wait_s(1);
        f.type("AB");  // three with the Latin shift: tolerated, the text goes out to its end
        wait_s(70);
        send_yk(AB, 99, 0, 0);
        wait_s(1);
        f.type("CDEF");
        wait_s(3);
      });
  ASSERT_EQ(waits.size(), 2u);
  EXPECT_EQ(waits[0], TRUE);
  EXPECT_EQ(counts[0], 3);
  EXPECT_EQ(waits[1], FALSE);
  EXPECT_EQ(counts[1], 4);
  EXPECT_EQ(stop, TRUE);
  EXPECT_EQ(uint8_t(psp.auto_ans_rec[0]), sys_BREAK);
}

}  // namespace
