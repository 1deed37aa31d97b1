// Trunk transmission in the trunk's process: a telegram the trunk takes and
// cannot send.
#include <gtest/gtest.h>

#include <string>

#include "config/desln.h"
#include "config/directions.h"
#include "kernel/kernel.h"
#include "store/store.h"
#include "trunk/trunk_fixture.h"

namespace {

class TrunkTransmission : public TrunkLines {};

// A service telegram whose text is empty cannot go out: the trunk sends it
// to the collection direction, which stands here for the protocol
// direction, and that has no index, so the re-routing fails. The copy is freed
// once, by the store, and the telegram is not left in queue 1 with no line
// holding it: it is given back, and the store puts it where its rules for
// a returned telegram say (a service telegram back at the head of its
// queue).
TEST_F(TrunkTransmission, ATelegramThatCannotBeReRoutedIsGivenBack) {
  in_trunk([this] {
    TABLIN[A].state_line = S_PB;
    STB_ROUTE* const sbr = STB_SBR;
    STB_ROUTE* const kcc = STB_KCC;
    STB_SBR = STB_KCC = STB_PROT;
    const std::string text("\0SERVICE TEXT", 13);
    t_pascom p = tln(123250, 3, 4, uint16_t(text.size()));
    p.type = 1;
    ASSERT_EQ(c_creat(&p, text.data()), 1);
    const uint32_t slot = p.dcom;
    ASSERT_EQ(que_copy_np(20, 0, 3, slot, 0), TRUE);
    const uint32_t bad_frees = MEM_BAD_FREE, blocks = mem_blocks();
    f0_take_tlg();
    STB_SBR = sbr;
    STB_KCC = kcc;
    EXPECT_EQ(MEM_BAD_FREE, bad_frees) << "the passport copy is freed once";
    EXPECT_EQ(mem_blocks(), blocks) << "neither the copy nor the text is kept";
    EXPECT_EQ(loc(A).PAS, nullptr);
    EXPECT_EQ(c_give_comm(20, 1, 3), 0) << "nothing given to a line that holds nothing";
    EXPECT_EQ(QUE[slot].nom_que, 0);
    EXPECT_EQ(QUE[slot].nom_napr, 20);
    ASSERT_FALSE(list(20, 0, 3).empty());
    EXPECT_EQ(list(20, 0, 3).front(), slot);
    EXPECT_EQ(stored_passport(slot).count_rep, 1) << "counted as a failed try";
  });
}

}  // namespace
