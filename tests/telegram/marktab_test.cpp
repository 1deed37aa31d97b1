// The marks table's changes on the demo's tariff codes: the journal's
// record of a mark byte for byte, adding, removing with the renumbering
// and the bound marks, and the reserve's replay of each change (a
// rewritten mark found by its place, even when its code changed).
#include <gtest/gtest.h>

#include <cstring>

#include "platform/le.h"
#include "telegram/marktab.h"
#include "telegram/tariff_fixture.h"

namespace {

class MarkTable : public Tariffs {
 protected:
  void SetUp() override {
    Tariffs::SetUp();
    load_demo();
  }
  static const char* code(const char* utf8) {
    static std::string c;
    c = cp866::from_utf8(utf8);
    return c.c_str();
  }
};

TEST_F(MarkTable, TheRecordRoundTripsThroughItsTwoHundredThirtyEightBytes) {
  tab_cod c = TABCOD[NUM_PM];
  c.tel = c.money = 1;
  c.del = 0;
  c.kassa = 3;
  c.tarif[44] = -7;
  uint8_t b[TAB_COD_SIZE];
  tab_cod_encode(c, b);
  EXPECT_EQ(b[2], 1 | 16) << "the flag word";
  EXPECT_EQ(le::get32(b + 8 + 4 * 44), uint32_t(-7));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 188), 2), c.cod);
  tab_cod back{};
  tab_cod_decode(b, back);
  uint8_t again[TAB_COD_SIZE];
  tab_cod_encode(back, again);
  EXPECT_EQ(std::memcmp(b, again, TAB_COD_SIZE), 0);
}

TEST_F(MarkTable, AddingAndRemovingKeepEveryMarkAtItsPlace) {
  const int n = KOL_COD;
  EXPECT_EQ(mark_add(TABCOD[5].cod), -1) << "a code that is taken";
  const int pos = mark_add(code("ЯЯ"));
  ASSERT_EQ(pos, n);
  EXPECT_EQ(TABCOD[pos].prior, cp866::from_utf8("П")[0]);
  EXPECT_EQ(TABCOD[pos].categ, '-');
  // A bound mark, and any mark before one, stays.
  EXPECT_EQ(mark_delete(NUM_PM), 0);
  EXPECT_EQ(mark_removable(0), 0);
  EXPECT_EQ(mark_delete(pos), 1) << "the last mark, unbound";
  EXPECT_EQ(KOL_COD, n);
  for (int k = 0; KOL_COD + 1 < KOL_COD_MAX; ++k) {
    const char latin[3] = {char('A' + k / 26), char('A' + k % 26), 0};
    ASSERT_GE(mark_add(latin), 0) << latin;
  }
  EXPECT_EQ(KOL_COD, 254);
  EXPECT_EQ(mark_add(code("ЮЮ")), -1) << "a full table";
}

TEST_F(MarkTable, TheReserveAppliesEachChange) {
  const int n = KOL_COD;
  tab_cod fresh{};
  std::strcpy(fresh.cod, code("ЯЯ"));
  ASSERT_EQ(rsv_add_mrk(&fresh), 1);
  EXPECT_EQ(rsv_add_mrk(&fresh), 0) << "twice";
  // The main changed the new mark's code: the reserve finds it by place.
  tab_cod changed = TABCOD[n];
  std::strcpy(changed.cod, code("ЯЮ"));
  changed.kassa = 4;
  ASSERT_EQ(rsv_mfy_mrk(n, &changed), 1);
  EXPECT_STREQ(TABCOD[n].cod, code("ЯЮ"));
  EXPECT_EQ(TABCOD[n].kassa, 4);
  EXPECT_EQ(rsv_mfy_mrk(KOL_COD, &changed), 0) << "past the table";
  EXPECT_EQ(rsv_del_mrk(n, &fresh), 0) << "the place holds another code";
  EXPECT_EQ(rsv_del_mrk(n, &changed), 1);
  EXPECT_EQ(KOL_COD, n);
  EXPECT_EQ(rsv_del_mrk(NUM_PM, &TABCOD[NUM_PM]), 0) << "a bound mark";
}

}  // namespace
