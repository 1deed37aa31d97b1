// The exchange's service signals: the failure texts byte for byte and the
// recognition of a signal in what a called party sent.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "exchange/config.h"
#include "exchange/signals.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "platform/cp866.h"
#include "tables/desln.h"
#include "tables/directions.h"

namespace {

class ExchangeSignals : public ::testing::Test {
 protected:
  void SetUp() override {
    zuv_reset();
    TABLIN = lines_;
    QLINES_TOTAL = 1;
    P_LINE = 0;
  }
  void TearDown() override {
    TABLIN = nullptr;
    QLINES_TOTAL = 0;
    zuv_reset();
  }
  static std::string err(t_sys_sig s) {
    char t[32];
    form_sys_sign_err(s, t);
    return t;
  }
  DESLN lines_[1] = {};
};

TEST_F(ExchangeSignals, FailureTextsByteForByte) {
  EXPECT_EQ(err(s_NP), "\r\n\xF9NP\xF9\r\n");
  EXPECT_EQ(err(s_OCC), "\r\n\xF9OCC\r\n");
  EXPECT_EQ(err(s_NCH), "\r\n\xF9NCH\r\n");
  EXPECT_EQ(err(s_NULL), "");
  AT_ROUTE_LOC[0] = 45;
  lines_[0].sign_dop_inf = 1;
  EXPECT_EQ(err(s_OCC), "\r\n\xF9OCC \xF8" "045\xF8\r\n");
  EXPECT_EQ(err(s_NA), "\r\n\xF9NA\xF9 \xF8" "045\xF8\r\n");
  char t[32];
  form_sys_sxm_sign_err(s_NC, "1002015", t);
  EXPECT_EQ(std::string(t), "\r\n\xF9NC\xF9 \xF8" "045\xF8 100201");
}

// What find_sig finds (text, signal or none, offset of the signal).
TEST_F(ExchangeSignals, FindSigTakesASignalAtALineStartOnly) {
  struct Case {
    const char* text;
    t_sys_sig sig;  // s_NULL: none
    int at;
  } cases[] = {
      {"OCC", s_OCC, 0},
      {"\xF9OCC", s_OCC, 1},
      {"\r\n\xF9NP\xF9", s_NP, 3},
      {"NCH", s_NCH, 0},  // not counted as NC
      {"\r\n\xF9NCH\r\n", s_NCH, 3},
      {"XX\xF9OCC", s_NULL, 0},   // the Latin shift not at a line start
      {"A OCC", s_NULL, 0},
      {"NP OCC", s_NP, 0},
      {"OCC NC", s_NULL, 0},  // NC comes first in the table and stands wrongly: nothing
      {"nothing", s_NULL, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    t_sys_sig s = s_NULL;
    const char* at = find_sig(&s, c.text);
    if (c.sig == s_NULL) {
      EXPECT_EQ(at, nullptr);
      continue;
    }
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(s, c.sig);
    EXPECT_EQ(at - c.text, c.at);
  }
}

// The centre's own answer-back and the test text, byte for byte.
TEST_F(ExchangeSignals, TheCentresAnswerBackAndTestText) {
  D_SYSTEM = 100990;
  char t[160];
  ckk_form_my_auto(t);
  EXPECT_EQ(std::string(t), "\r\n\xF8" "01 100990 \xFA" + cp866::from_utf8("ЗУВ-А") + "\xF9");
  EXPECT_EQ(std::strlen(t), 20u);
  form_test_text(t, 20);
  EXPECT_EQ(std::string(t), "\xF8\r\n(20):-\xFA" +
                                cp866::from_utf8("В ЧАЩАХ ЮГА ЖИЛ БЫ ЦИТРУС? ДА НО ФАЛЬШИВЫЙ ЭКЗЕМПЛЯР.+1234567890=/'"));
}

}  // namespace
