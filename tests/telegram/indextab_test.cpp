// The index table's changes on the demo's country file: the table kept in
// order of index, and the table sent as pages of service telegrams, each
// under the size of a telegram, numbered from 01 and holding every index
// once.
#include <gtest/gtest.h>

#include <string>

#include "telegram/indextab.h"
#include "telegram/tariff_fixture.h"

TEST_F(Tariffs, TwoHundredIndexesAreSentAsNumberedPagesUnderATelegramsSize) {
  load_demo();
  const int before = Q_INDEX;
  for (int n = 300; Q_INDEX < 200; ++n) {
    t_index r{};
    r.index = int16_t(n);
    r.cod = 1;
    std::snprintf(r.city, sizeof r.city, "CITY %d", n % 1000);
    if (!find_num_index(n, nullptr)) {
      ASSERT_GE(index_add(r), 0);
    }
  }
  EXPECT_EQ(Q_INDEX, 200);
  EXPECT_GT(Q_INDEX, before);
  std::vector<std::string> pages;
  ASSERT_EQ(index_print([&](char* text) {
              pages.emplace_back(text);
              free_mem(text, 218);
            }),
            1);
  ASSERT_GE(pages.size(), 2u);
  size_t lines = 0;
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE(p);
    EXPECT_LT(pages[p].size(), 4071u);
    char head[16];
    std::snprintf(head, sizeof head, "Стр: %02d\r\n"_866, int(p + 1));
    EXPECT_NE(pages[p].find(head), std::string::npos);
    for (size_t at = pages[p].find("\r\n"); at != std::string::npos; at = pages[p].find("\r\n", at + 2)) ++lines;
    lines -= 2;  // the two header lines
  }
  EXPECT_EQ(lines, 200u);
  // The added indexes stand in order among the loaded ones.
  int pos = -1;
  ASSERT_EQ(find_num_index(301, &pos), 1);
  EXPECT_EQ(S_INDEX[pos - 1].index, 300);
}
