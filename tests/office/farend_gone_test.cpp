// An office whose far end hangs up, on the real kernel and the simulated
// clock, through the emulated board: the line is held in clear as a cut
// line is, goes out of work after 5 seconds, and a telegram for the office
// waits in its queue until the office is back and has opened its link.
#include <gtest/gtest.h>

#include "office/office_fixture.h"
#include "store/store.h"

namespace {

using zuvtest::FarEnd;
constexpr int OWN = 30;  // the office's own direction (index 123250)

class FarEndGone : public OfficeLine {
 protected:
  void SetUp() override {
    OfficeLine::SetUp();
    TABLIN[LINE].type_trans = t_out;  // the line sends to its office
  }
  // A telegram for the office, stored as a reception stores it.
  static uint32_t stored() {
    const std::string t = "ЗЦЗЦ "_866 + std::string("\xF8") +
                          cp866::from_utf8("017 П200 123 1\r\n(200 200300/01 0017 0959 21.12)\r\n\nМОСКВА "
                                           "ИВАНОВУ=\r\nПРИЕЗЖАЮ ЗАВТРА=\r\nПЕТРОВ\r\nНННН  ");
    t_pascom p = tln(123250, 3, 4, uint16_t(t.size()));
    p.pp = 1;
    EXPECT_EQ(c_creat(&p, t.c_str()), 1);
    wait_s(2);  // routing's attention reaches the line
    return p.dcom;
  }
  static std::vector<uint32_t> sent() { return list(OWN, 2, 0); }
  static t_stln state() { return TABLIN[LINE].state_line; }
};

TEST_F(FarEndGone, TheLineGoesOutOfWorkAndItsTelegramsWait) {
  with_link([&](FarEnd& f) {
    f.hang_up();
    wait_s(7);
    EXPECT_EQ(state(), S_BA) << "5 seconds of clear";
    EXPECT_STREQ(record().buf_txt, " МИНУС"_866);
    const uint32_t slot = stored();
    for (int k = 0; k < 6; ++k) {  // the attention pass comes every half minute
      send_att(OWN);
      wait_s(30);
    }
    EXPECT_EQ(waiting(OWN), std::vector<uint32_t>{slot}) << "the telegram waits in its queue";
    EXPECT_EQ(sent(), std::vector<uint32_t>{});
    EXPECT_EQ(TABLIN[LINE].count_tr, 0);
    // The office comes back and opens its link: the telegram goes out.
    ASSERT_TRUE(f.dial(port(LINE)));
    wait_s(2);
    open_link(f);
    EXPECT_EQ(state(), S_PB);
    for (int k = 0; k < 30 && sent().empty(); ++k) {
      send_att(OWN);
      wait_s(30);
    }
    EXPECT_EQ(sent(), std::vector<uint32_t>{slot});
    EXPECT_EQ(TABLIN[LINE].count_tr, 1);
  });
}

}  // namespace
