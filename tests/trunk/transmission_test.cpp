// Trunk transmission in the trunk's process: a telegram the trunk takes and
// cannot send.
#include <gtest/gtest.h>

#include <string>

#include "kernel/kernel.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "trunk/trunk_fixture.h"

namespace {

class TrunkTransmission : public TrunkLines {};

// A telegram whose text is empty cannot go out: the trunk sends it to the
// collection direction, which stands here for the protocol direction, and
// that has no index, so the re-routing fails (for an ordinary telegram the
// index direction is gone as well). The copy is freed once, by the store,
// and the telegram is not left in queue 1 with no line holding it: an
// ordinary telegram is given back and waits where the store's rules for a
// returned telegram put it (at the head of its queue, one failure counted);
// a service telegram, which those rules would put back at the head for
// ever, is deleted, as one without a text of a valid size is.
TEST_F(TrunkTransmission, ATelegramThatCannotBeReRoutedIsFreedOnceAndLeavesTheLine) {
  in_trunk([&] {
    TABLIN[A].state_line = S_PB;
    STB_ROUTE* const sbr = STB_SBR;
    STB_ROUTE* const kcc = STB_KCC;
    STB_ROUTE* const ind = STB_IND;
    STB_SBR = STB_KCC = STB_PROT;
    for (const int type : {1, 0}) {
      SCOPED_TRACE(type);
      const std::string text("\0THE TEXT", 9);
      t_pascom p = tln(123250, 3, 4, uint16_t(text.size()));
      p.type = uint8_t(type);
      ASSERT_EQ(c_creat(&p, text.data()), 1);
      const uint32_t slot = p.dcom;
      ASSERT_EQ(que_copy_np(20, 0, 3, slot, 0), TRUE);
      const uint32_t bad_frees = MEM_BAD_FREE, blocks = mem_blocks();
      STB_IND = nullptr;
      f0_take_tlg();
      STB_IND = ind;
      EXPECT_EQ(MEM_BAD_FREE, bad_frees) << "the passport copy is freed once";
      EXPECT_EQ(mem_blocks(), blocks) << "neither the copy nor the text is kept";
      EXPECT_EQ(loc(A).PAS, nullptr);
      EXPECT_EQ(c_give_comm(20, 1, 3), 0) << "nothing given to a line that holds nothing";
      if (type == 1) {
        EXPECT_EQ(QUE[slot].nom_napr, -1) << "deleted";
        continue;
      }
      EXPECT_EQ(QUE[slot].nom_que, 0);
      EXPECT_EQ(QUE[slot].nom_napr, 20);
      ASSERT_FALSE(list(20, 0, 3).empty());
      EXPECT_EQ(list(20, 0, 3).front(), slot);
      EXPECT_EQ(stored_passport(slot).count_rep, 1) << "counted as a failed try";
    }
    STB_SBR = sbr;
    STB_KCC = kcc;
  });
}

}  // namespace
