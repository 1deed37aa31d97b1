// The centre's service telegrams stored through the real store (the
// fixture's directions: the processing workplace is direction 10, index
// 123900): the end signal added or not, the passport they get, the
// directions each operation accepts, and who frees the text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "store/store_fixture.h"
#include "telegram/servtlg.h"

namespace {

class ServiceTelegrams : public StoreTest {
 protected:
  // A pool copy of a text, as the callers hand them in.
  static char* pooled(const std::string& t) {
    char* b = static_cast<char*>(give_mem(uint32_t(t.size() + 1), 0));
    std::memcpy(b, t.c_str(), t.size() + 1);
    return b;
  }
  static t_pascom passport(uint32_t slot) { return stored_passport(slot); }
  static std::string text(uint32_t slot) { return stored_text(slot); }
};

TEST_F(ServiceTelegrams, StoredWithTheirEndSignalAndPassport) {
  TABLIN[11].state_line = S_PB;
  in_line(11, [&] {
    const uint32_t pool = mem_blocks();
    const std::string end = "\r\nНННН  "_866;
    ASSERT_EQ(c_creat_BHC_qu(pooled(std::string(100, 'A')), 10, -1, -1), TRUE);
    uint32_t slot = IDENT_COMM;
    EXPECT_EQ(text(slot), std::string(100, 'A') + end);
    t_pascom p = passport(slot);
    EXPECT_EQ(p.size, 108);
    EXPECT_EQ(p.type, 1);
    EXPECT_EQ(p.status, 5);
    EXPECT_EQ(p.route, 123);
    EXPECT_EQ(p.index, 900);
    EXPECT_EQ(p.ln_rec, 11);
    EXPECT_EQ(p.nline, -1);
    EXPECT_EQ(p.pp, 1);
    EXPECT_EQ(p.prt, 2);
    EXPECT_EQ(p.ctg, 4);
    EXPECT_EQ(p.nnapr, 10);
    EXPECT_EQ(QUE[slot].nom_prt, 2);

    // A text that ends with a signal already, and one that would be too long with it.
    ASSERT_EQ(c_creat_BHC(pooled("REPORT NNNN  "), 10, 10, 5), TRUE);
    EXPECT_EQ(text(IDENT_COMM), "REPORT NNNN  ");
    p = passport(IDENT_COMM);
    EXPECT_EQ(p.prt, 3);
    EXPECT_EQ(p.ctg, 5);
    EXPECT_EQ(p.nline, 10);
    ASSERT_EQ(c_creat_BHC_prt(pooled(std::string(5115, 'B')), 10, -1, -1, -1), TRUE);
    EXPECT_EQ(passport(IDENT_COMM).size, 5115);
    EXPECT_EQ(passport(IDENT_COMM).prt, 3);
    EXPECT_EQ(mem_blocks(), pool) << "every text and passport was freed";

    // c_creat_BHC_s goes to the head of the queue, without an end signal or status 5.
    ASSERT_EQ(c_creat_BHC_s(pooled("FIRST"), 10, -1, -1), TRUE);
    EXPECT_EQ(list(10, 0, 3).front(), IDENT_COMM);
    EXPECT_EQ(text(IDENT_COMM), "FIRST");
    EXPECT_EQ(passport(IDENT_COMM).status, 0);
    EXPECT_EQ(mem_blocks(), pool);
  });
}

TEST_F(ServiceTelegrams, DirectionsOutOfRangeAreRefusedAndTheTextFreed) {
  TABLIN[11].state_line = S_PB;
  in_line(11, [&] {
    const uint32_t pool = mem_blocks();
    EXPECT_EQ(c_creat_BHC(pooled("X"), 0, -1, -1), FALSE);
    EXPECT_EQ(c_creat_BHC(pooled("X"), 1000, -1, -1), FALSE);
    EXPECT_EQ(c_creat_BHC_qu(pooled("X"), MAX_QNAPR, -1, -1), FALSE);
    EXPECT_EQ(c_creat_BHC_prt(pooled("X"), -1, -1, 0, 0), FALSE);
    EXPECT_EQ(c_creat_BHC_s(pooled("X"), 1000, -1, -1), FALSE);
    EXPECT_EQ(c_creat_BHC(pooled("X"), 5, -1, -1), FALSE) << "no such direction: the store refuses";
    EXPECT_EQ(mem_blocks(), pool);
    EXPECT_EQ(TR_SOOB_QUE, 0u);
    // The caller keeps its text with c_creat_BHC_unfree, stored or not.
    char* mine = pooled("LIST");
    EXPECT_EQ(c_creat_BHC_unfree(mine, 0, -1, -1, -1), FALSE);
    EXPECT_EQ(c_creat_BHC_unfree(mine, 10, -1, 3, 5), TRUE);
    EXPECT_EQ(text(IDENT_COMM), "LIST") << "no end signal";
    EXPECT_EQ(mem_blocks(), pool + 1);
    free_mem(mine, 0);
  });
}

TEST_F(ServiceTelegrams, ThePayerNumberOfAPassport) {
  struct Case {
    int16_t type_tlg;
    const char* data;
    int32_t dann_pod;
  };
  const std::string national = "\r\n\xF8" "01 654321 ABCDEF\xF9";
  const Case cases[] = {
      {1, "4711 SMITH", 4711},
      {2, "23-45-67 SMITH", 234567},
      {3, national.c_str(), 654321},
      {3, "TELEX 123456 XY", 123456},
      {3, "NO NUMBER", -1},
  };
  for (const Case& c : cases) {
    t_pascom p{};
    p.type_tlg = c.type_tlg;
    p.dann_pod = -1;
    p.rc_time = 77;
    std::strncpy(reinterpret_cast<char*>(p.data_give), c.data, sizeof p.data_give - 1);
    dpod_prepare(&p);
    EXPECT_EQ(p.dann_pod, c.dann_pod) << c.data;
    EXPECT_EQ(p.tcost, 0u);
  }
  t_pascom p{};
  p.rc_time = 77;
  dpod_prepare(&p);  // an ordinary telegram: priced at its reception
  EXPECT_EQ(p.tcost, 77u);
}

}  // namespace
