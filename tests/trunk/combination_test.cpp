// The control combinations of a trunk: each type as its golden text and as
// the 5-bit codes it leaves the line with from each register; the checks
// of the reader; the numbering repair as a table of differences, across
// the 9999 to 0 wrap too.
#include <gtest/gtest.h>

#include <cstring>

#include "config/linestate.h"
#include "kernel/kernel.h"
#include "lines/mtk2.h"
#include "lines/rsl.h"
#include "platform/cp866.h"
#include "tables/desln.h"
#include "trunk/trunk_fixture.h"

namespace {

class Combinations : public TrunkLines {};

// The 5-bit codes of a CP866 text from a register, through the line layer.
std::string codes(const char* t, uint8_t reg) {
  std::string out;
  for (; *t; ++t) {
    uint8_t c[2];
    const int n = ascii_mtk2(uint8_t(*t), c, reg);
    out.append(reinterpret_cast<char*>(c), size_t(n));
  }
  return out;
}

TEST_F(Combinations, EachTypeAsGoldenTextAndCodesFromEachRegister) {
  in_trunk([] {
    TABLIN[A].count_rc = 12;
    TABLIN[A].count_tr = 10345;  // only the last four digits travel
    TABLIN[A].num_sect = 7;
    struct Case {
      int type;
      const char* text;
    } cases[] = {
        {1, ",,,,\xF8\xF8-11-00120012-03450345"},
        {2, ",,,,\xF8\xF8-22-00120012-03450345"},
        {3, ",,,,\xF8\xF8-33-00120012-03450345"},
        {5, ",,,,\xF8\xF8-55-00120012-03450345"},
        {4, ",,,,\xF8\xF8=00=00120012=03450345=0707"},
    };
    for (const Case& c : cases) {
      const char* t = f0_confirm(A, c.type);
      ASSERT_NE(t, nullptr);
      EXPECT_STREQ(t, c.text) << c.type;
      EXPECT_EQ(std::strlen(t), c.type == 4 ? 32u : 27u);
      // ",,,," is the N key four times in figures (code 25), then two
      // figures shifts (4), the sign (7 "-" or 16 "="), the digits.
      const std::string sign = c.type == 4 ? "\x10" : "\x07";
      const char d = c.type == 4 ? 18 : c.type == 1 ? 2 : c.type == 2 ? 6 : c.type == 3 ? 15 : 30;
      std::string golden = std::string("\x19\x19\x19\x19\x04\x04") + sign + d + d + sign +
                           "\x12\x12\x02\x06\x12\x12\x02\x06" + sign + "\x12\x0F\x15\x1E\x12\x0F\x15\x1E";
      if (c.type == 4) golden += sign + std::string("\x12\x03\x12\x03");
      EXPECT_EQ(codes(t, REG_DIG), golden) << "from figures";
      EXPECT_EQ(codes(t, REG_LAT), "\x04" + golden) << "from Latin";
      EXPECT_EQ(codes(t, REG_RUS), "\x04" + golden) << "from Russian";
    }
    EXPECT_EQ(f0_confirm(A, 0), nullptr);
    EXPECT_EQ(f0_confirm(A, 6), nullptr);
  });
}

TEST_F(Combinations, FieldsAndTypeChecks) {
  char b[8] = "XXXXXX";
  put_fild(1, 3, 12345, b);
  EXPECT_STREQ(b, "X345XX");
  put_fild(0, 4, 7, b);
  EXPECT_STREQ(b, "0007XX");
  EXPECT_EQ(get_fild(reinterpret_cast<const uint8_t*>("x0012"), 1, 4), 12);
  in_trunk([] {
    for (const char* ok : {"11", "22", "33", "55", "00"})
      EXPECT_TRUE(cntrl_UK(reinterpret_cast<const uint8_t*>(ok))) << ok;
    for (const char* bad : {"44", "12", "66", "1", "01"})
      EXPECT_FALSE(cntrl_UK(reinterpret_cast<const uint8_t*>(bad))) << bad;
    EXPECT_TRUE(cntrl_UK(reinterpret_cast<const uint8_t*>("00")));
    EXPECT_EQ(LM().ZKK_log, 4);
  });
}

TEST_F(Combinations, NumberingDifferencesAreTakenModuloTenThousand) {
  EXPECT_EQ(cnt_diff(0, 9999), 1);
  EXPECT_EQ(cnt_diff(9999, 0), -1);
  EXPECT_EQ(cnt_diff(3, 9995), 8);
  EXPECT_EQ(cnt_diff(25, 14), 11);
  EXPECT_EQ(cnt_diff(14, 25), -11);
}

// The repair of one disagreement in restoration: this side's counters, the
// partner's (NCRT received, NCTT sent), and what the repair leaves.
TEST_F(Combinations, NumberingRepairTable) {
  struct Case {
    int count_rc, count_tr, ncrt, nctt;
    bool blocks;
    int count_tr_after;
    int rep_tlg;
  };
  std::vector<Case> cases;
  // This side sent d telegrams more than the partner received: they are
  // sent again, up to 10.
  for (int d = 1; d <= 10; ++d) cases.push_back({50, 100 + d, 100, 50, false, 100, 1});
  cases.push_back({50, 111, 100, 50, true, 111, 0});
  // The partner received d more than this side counts sent: the counter
  // moves forward, up to 10.
  for (int d = 1; d <= 10; ++d) cases.push_back({50, 100, 100 + d, 50, false, 100 + d, 0});
  cases.push_back({50, 100, 111, 50, true, 100, 0});
  // The partner sent d more than this side received: a repair is pending.
  for (int d = 1; d <= 10; ++d) cases.push_back({50, 100, 100, 50 + d, false, 100, 1});
  cases.push_back({50, 100, 100, 61, true, 100, 0});
  // Across the wrap.
  cases.push_back({50, 0, 9999, 50, false, 9999, 1});
  cases.push_back({50, 2, 9995, 50, false, 9995, 1});
  cases.push_back({50, 9998, 3, 50, false, 3, 0});
  cases.push_back({9999, 100, 100, 4, false, 100, 1});
  cases.push_back({9990, 100, 100, 5, true, 100, 0});
  in_trunk([&] {
    for (const Case& c : cases) {
      set_state_line(A, S_CB, nullptr, 0);
      t_loclnm& m = LM();
      m.rep_tlg = 0;
      TABLIN[A].count_rc = uint16_t(c.count_rc);
      TABLIN[A].count_tr = uint16_t(c.count_tr);
      TABLIN[A].num_tr = 500;
      m.NCRT = int16_t(c.ncrt);
      m.NCTT = int16_t(c.nctt);
      const int r = f0_osh_OK();
      const std::string what = std::to_string(c.count_rc) + "/" + std::to_string(c.count_tr) + " against " +
                               std::to_string(c.ncrt) + "/" + std::to_string(c.nctt);
      EXPECT_EQ(r, c.blocks ? 33 : 2) << what;
      EXPECT_EQ(state(A) == S_BD, c.blocks) << what;
      EXPECT_EQ(TABLIN[A].count_tr, c.count_tr_after) << what;
      EXPECT_EQ(m.rep_tlg, c.rep_tlg) << what;
      if (!c.blocks && cnt_diff(c.count_tr, c.ncrt) > 0) {
        EXPECT_EQ(TABLIN[A].num_tr, 500 - cnt_diff(c.count_tr, c.ncrt)) << what;
      }
      stop_rs_y(A);
      stop_rs_t(A);
    }
  });
}

// The repair lowers the day's count of sent telegrams by those it sends
// again; a day that counted fewer (the repeats were sent the day before)
// ends at 0, never wrapping round to 65,534.
TEST_F(Combinations, TheRepairsDayCountStopsAtZero) {
  in_trunk([] {
    for (int num : {0, 2, 3, 9}) {
      set_state_line(A, S_CB, nullptr, 0);
      t_loclnm& m = LM();
      m.rep_tlg = 0;
      TABLIN[A].count_rc = 50;
      TABLIN[A].count_tr = 103;
      TABLIN[A].num_tr = uint16_t(num);
      m.NCRT = 100;
      m.NCTT = 50;
      EXPECT_EQ(f0_osh_OK(), 2) << num;
      EXPECT_EQ(TABLIN[A].count_tr, 100) << num;
      EXPECT_EQ(TABLIN[A].num_tr, num > 3 ? num - 3 : 0) << num;
      stop_rs_y(A);
      stop_rs_t(A);
    }
  });
}

}  // namespace
