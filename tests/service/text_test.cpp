// The template expander, the digit reader and the fixed-width number writer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/timers.h"
#include "service/service.h"
#include "tables/directions.h"

namespace {

struct ConvertCase {
  const char* src;
  const char* out;  // null: the call gives 0
};

class MConvert : public ::testing::Test {
 protected:
  void SetUp() override {
    TEK_DAT = ZDATE{2026, 7, 3};
    TEK_TIME = ZTIME{5, 9, 0, 0};
    std::strcpy(ZUV_NAME, "MOSKVA");
  }
};

TEST_F(MConvert, ExpandsEveryPlaceHolderAndRefusesTheUnknown) {
  const S_MACRO sm{7, 1234};
  const ConvertCase cases[] = {
      {"{D}12{R}", "\xF8" "12\xFA"},
      {"A{L}B", "A\xF9" "B"},
      {"{I}/{O}", "007/234"},
      {"{T}", "0905"},
      {"{T0}", "0905"},
      {"{T1}", "09.05"},
      {"{T2}", "09/05"},
      {"{W}", "07/03"},
      {"{W1}", "07.03"},
      {"{W2}", "07.03.26"},
      {"{X}:", "MOSKVA:"},
      {"{D99}", "\xF8"},  // the parameter of a shift is ignored
      {"", ""},
      {"{Z}", nullptr},
      {"{}", nullptr},
      {"AB{D", nullptr},
      {"{T3}", nullptr},
      {"{W12}", nullptr},
      {"{D1234567890}", nullptr},  // longer than ten characters: not closed
  };
  for (const auto& c : cases) {
    char dst[64];
    std::memset(dst, 'x', sizeof dst);
    const int n = m_convert(dst, sizeof dst, c.src, &sm);
    if (!c.out) {
      EXPECT_EQ(n, 0) << c.src;
      EXPECT_EQ(dst[0], 0) << c.src;
    } else {
      EXPECT_EQ(std::string(dst), c.out) << c.src;
      EXPECT_EQ(n, int(std::strlen(c.out))) << c.src;
    }
  }
}

// The output never passes the destination's size: a text that does not fit
// with its closing zero gives 0 and an empty destination.
TEST_F(MConvert, StopsAtTheDestinationsSize) {
  char dst[8];
  std::memset(dst, 'x', sizeof dst);
  char guard = 'g';
  EXPECT_EQ(m_convert(dst, 7, "ABCDEF", nullptr), 6);
  EXPECT_STREQ(dst, "ABCDEF");
  EXPECT_EQ(m_convert(dst, 7, "ABCDEFG", nullptr), 0);
  EXPECT_STREQ(dst, "");
  EXPECT_EQ(m_convert(dst, 7, "AB{X}", nullptr), 0);  // the name overflows
  EXPECT_EQ(m_convert(dst, 7, "{T1}{D}", nullptr), 6);
  EXPECT_EQ(dst[7], 'x');
  EXPECT_EQ(guard, 'g');
}

TEST(TextHelpers, GetDigLReadsLeadingDigits) {
  struct Case {
    const char* t;
    int max_dl;
    int32_t zn;
    int dl;  // 0: null
  };
  const Case cases[] = {
      {"123ABC", 6, 123, 3}, {"1234567", 3, 123, 3}, {"ABC", 6, 0, 0}, {"", 6, 0, 0}, {"0042 ", 6, 42, 4},
  };
  for (const auto& c : cases) {
    int32_t zn = -1;
    uint16_t dl = 99;
    const auto* t = reinterpret_cast<const uint8_t*>(c.t);
    const uint8_t* p = get_dig_l(t, c.max_dl, &zn, &dl);
    EXPECT_EQ(zn, c.zn) << c.t;
    EXPECT_EQ(dl, c.dl) << c.t;
    EXPECT_EQ(p, c.dl ? t + c.dl : nullptr) << c.t;
  }
  // At most 34 digits are taken, whatever the limit.
  const std::string many(40, '9');
  int32_t zn = 0;
  uint16_t dl = 0;
  get_dig_l(reinterpret_cast<const uint8_t*>(many.c_str()), 100, &zn, &dl);
  EXPECT_EQ(dl, 34);
}

TEST(TextHelpers, IToAWritesRightAlignedWithZeros) {
  struct Case {
    int in, dl;
    const char* out;
  };
  const Case cases[] = {{12345, 3, "345"}, {7, 6, "000007"}, {0, 2, "00"}, {12, 19, "0000000000000000012"}, {5, 20, ""}};
  for (const auto& c : cases) {
    char bf[32];
    std::memset(bf, 'x', sizeof bf);
    i_to_a(c.in, bf, c.dl);
    EXPECT_STREQ(bf, c.out) << c.in << " in " << c.dl;
  }
  char bf[4] = "abc";
  i_to_a(5, bf, 0);
  EXPECT_STREQ(bf, "abc");
}

}  // namespace
