// The start-up check of the long-term archive: the catalogue laid out with
// every record never prepared, a catalogue of the wrong length laid out
// again while the per-file catalogues are kept, and the read side of a file.
#include <gtest/gtest.h>

#include <string>

#include "archive/archive.h"
#include "store/store_fixture.h"

namespace {

class DarxStart : public StoreTest {};

TEST_F(DarxStart, TheCatalogueIsLaidOutAgainWhenItsLengthIsWrongAndTheFileCataloguesStay) {
  ASSERT_EQ(start_arx(), 0);
  std::string cat = get("DARX.CAT");
  ASSERT_EQ(cat.size(), 10u * 36);
  for (int k = 0; k < 10; ++k) {
    S_CATARX r{};
    catarx_decode(reinterpret_cast<const uint8_t*>(cat.data()) + 36 * k, r);
    EXPECT_EQ(r.nom, k);
    EXPECT_EQ(r.kcomm, 0xFFFF);
    EXPECT_FALSE(catarx_prepared(r));
    EXPECT_TRUE(std::filesystem::exists(root + "/FLOP/00" + std::to_string(k))) << k;
  }
  // A prepared record, a per-file catalogue with an entry: one byte more in
  // the catalogue lays it out again, the per-file catalogue stays.
  S_CATARX r = catarx_unprepared(3);
  r.ny = 'C', r.kcomm = 2, r.dtwork = ZUV_TIME_FLOOR + 5;
  ASSERT_EQ(write_cat_flop(3, &r), 1);
  T_DISCET = 3;
  S_CATARX back{};
  ASSERT_EQ(read_cat_flop(3, &back), 1);
  EXPECT_EQ(TR_SOOB_ARX, 2u);  // the current file's records
  EXPECT_EQ(back.ny, 'C');
  EXPECT_EQ(read_cat_flop(10, &back), 0);
  put("FLOP/003", std::string(256, 'x'));
  put("DARX.CAT", get("DARX.CAT") + "!");  // then a new start
  ASSERT_EQ(start_arx(), 0);
  EXPECT_EQ(get("DARX.CAT").size(), 360u);
  ASSERT_EQ(read_cat_flop(3, &back), 1);
  EXPECT_FALSE(catarx_prepared(back));
  EXPECT_EQ(get("FLOP/003"), std::string(256, 'x'));
}

TEST_F(DarxStart, APerFileCatalogueThatCannotBeMadeFailsTheStart) {
  std::filesystem::remove_all(root + "/FLOP");
  put("FLOP", "a file where the directory should be");
  EXPECT_EQ(start_arx(), 1);
}

}  // namespace
