#include <gtest/gtest.h>

#include <string>

#include "platform/cp866.h"

TEST(Cp866, LiteralIsByteExactIncludingLatinLookAlikes) {
  // "Hевеpный" mixes a Latin H and p into Russian: they must stay Latin.
  std::string s = "Hевеpный"_866;
  ASSERT_EQ(s.size(), 8u);
  EXPECT_EQ(s[0], 'H');
  EXPECT_EQ(static_cast<unsigned char>(s[1]), 0xA5);  // е
  EXPECT_EQ(s[4], 'p');
  EXPECT_EQ(std::string("АЯаяпрё═"_866), "\x80\x9F\xA0\xEF\xAF\xE0\xF1\xCD");
}

TEST(Cp866, RoundTripsEveryPrintableByte) {
  std::string all;
  for (int b = 0x20; b < 0x100; ++b) all += char(b);
  EXPECT_EQ(cp866::from_utf8(cp866::to_utf8(all)), all);
}
