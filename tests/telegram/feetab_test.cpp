// The fee and region tables' changes on the demo's tariff codes: the
// journal's records byte for byte, and the regions removed and given a new
// mark with every rate table and the marks' binding following.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/le.h"
#include "telegram/feetab.h"
#include "telegram/marktab.h"
#include "telegram/tariff_fixture.h"

TEST_F(Tariffs, TheRegionAndFeeRecordsKeepTheirLayouts) {
  load_demo();
  uint8_t b[TAB_COST_SIZE];
  tab_cnt_tarif_encode(S_TARIF[1], b);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b), 2), S_TARIF[1].cod);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 3)), S_TARIF[1].cnt);
  EXPECT_EQ(le::get16(b + 16), uint16_t(S_TARIF[1].num));
  EXPECT_EQ(le::get16(b + 18), 2);  // the first country
  EXPECT_EQ(le::get16(b + 48), 3);  // the count
  tab_cnt_tarif r{};
  tab_cnt_tarif_decode(b, r);
  EXPECT_EQ(std::memcmp(&r, &S_TARIF[1], sizeof r), 0);
  TABCOST.NAL[44] = -3;
  tab_cost_encode(TABCOST, b);
  EXPECT_EQ(le::get32(b + 180), uint32_t(TABCOST.TEL[0]));
  EXPECT_EQ(le::get32(b + 360), uint32_t(TABCOST.NDS[0]));
  EXPECT_EQ(le::get32(b + 716), uint32_t(-3));
}

TEST_F(Tariffs, ARemovedRegionTakesItsRatesAndGivesUpItsMark) {
  load_demo();
  const int sn = S_TARIF[1].num, bl = S_TARIF[2].num;
  const int32_t baltic[3] = {TABCOD[0].tarif[6], TABCOD[0].tarif[7], TABCOD[0].tarif[8]};
  const int32_t fee = TABCOST.PDP[6], letter = TAB_CATNEW.cost[8];
  ASSERT_EQ(TABCOD[sn].del, 1);
  ASSERT_EQ(region_remove(1), 1);
  EXPECT_EQ(Q_TARIF, 2);
  EXPECT_EQ(TABCOD[sn].del, 0);
  EXPECT_EQ(TABCOD[bl].del, 1);
  EXPECT_EQ(cod_tarif(bl), 1);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(TABCOD[0].tarif[3 + c], baltic[c]);
  EXPECT_EQ(TABCOST.PDP[3], fee);
  EXPECT_EQ(TAB_CATNEW.cost[5], letter);
  // A known mark is never unbound by a region giving it up.
  ASSERT_EQ(region_set_mark(1, NUM_SR), 1);
  ASSERT_EQ(region_set_mark(1, sn), 1);
  EXPECT_EQ(TABCOD[NUM_SR].del, 1);
  EXPECT_EQ(TABCOD[bl].del, 0);  // БЛ given up for СН
  EXPECT_EQ(TABCOD[sn].del, 1);
  EXPECT_EQ(region_remove(0), 0);  // the region without a mark stays
}
