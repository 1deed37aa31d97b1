// An office types two telegrams in one burst, the second right after the
// first's end signal: both are taken, and both reach the office they are
// for once the clock's attention pass offers them.
#include <gtest/gtest.h>

#include "office/office_fixture.h"
#include "store/store.h"

namespace {

using zuvtest::FarEnd;

TEST_F(OfficeLine, TwoTelegramsInOneBurstAreBothTakenAndDelivered) {
  TABLIN[LINE].type_trans = t_out;  // the line also sends to its office
  with_link([&](FarEnd& f) {
    f.type(telegram(1, "П", "200123", "ПЕРВАЯ") + telegram(2, "П", "200123", "ВТОРАЯ"));
    wait_s(10);
    EXPECT_EQ(waiting(20).size(), 2u);
    EXPECT_EQ(TABLIN[LINE].count_rc, 2);
    EXPECT_EQ(si(), std::vector<std::string>{});
    // For the office's own index: back to it on the same line.
    f.type(telegram(3, "П", "123250", "ТРЕТЬЯ") + telegram(4, "П", "123250", "ЧЕТВЕРТАЯ"));
    for (int s = 0; s < 300 && list(30, 2, 0).size() < 2; ++s) {
      wait_s(1);
      if (s % 30 == 29) send_att(30);  // as the clock's attention pass
    }
    EXPECT_EQ(TABLIN[LINE].count_rc, 4);
    EXPECT_EQ(list(30, 2, 0).size(), 2u) << "both confirmed: queue 2";
    EXPECT_EQ(TABLIN[LINE].count_tr, 2);
  });
}

// The demo's office line. Its far end types two telegrams at once: while
// the line stores the first, the whole second one (more codes than the
// deferred queue's places) waits for it, and not one code of it is lost.
class DemoOfficeLine : public OfficeLine {
 protected:
  void SetUp() override {
    std::string napr = office_napr();
    const std::string from = "L002/050 003 0 B 11111000000000000 0 0 00 00 0";
    napr.replace(napr.find(from), from.size(), "L002/050 001 0 O 11111000000001110 1 0 00 00 0");
    SetUpCentre(napr);
  }
};

TEST_F(DemoOfficeLine, TwoDemoTelegramsTypedBackToBackAreBothStored) {
  with_link([&](FarEnd& f) {
    std::string burst;
    for (int n = 1; n <= 2; ++n)
      burst += telegram(n, "П", "200123", "ТЕКСТ ДЛЯ АРХИВА " + std::to_string(n));
    f.type(burst);
    wait_s(40);
    EXPECT_EQ(waiting(20).size(), 2u);
    EXPECT_EQ(TABLIN[LINE].count_rc, 2);
    EXPECT_EQ(si(), std::vector<std::string>{});
  });
}

}  // namespace
