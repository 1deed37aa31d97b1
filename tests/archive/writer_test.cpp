// Writing telegrams into an archive file and reading them back: the kept
// text of crypt and rocket telegrams, the chain, the catalogue record, a
// full file, what a stop leaves at the ends of the files, the telegrams
// already written after a stop, and the rebuild of both catalogues.
#include <gtest/gtest.h>

#include <string>

#include "archive/archive_fixture.h"

namespace {

class DarxWriterTest : public ArchiveTest {
 protected:
  // Writes the slots' telegrams into file k, marking each; the results.
  std::vector<int> dump(int k, const std::vector<uint32_t>& slots, uint32_t* chain) {
    std::vector<int> res;
    in_line(20, [&] {
      DarxWriter w;
      int why = 0;
      ASSERT_EQ(darx_writer_open(&w, k, &why), 1) << why;
      for (uint32_t s : slots) {
        t_pascom* p = c_give_arx(s);
        ASSERT_NE(p, nullptr);
        S_CATFLOP c{};
        const int r = darx_put(&w, p, chain, &c);
        res.push_back(r);
        if (r == 0) {
          EXPECT_EQ(darx_commit(&w, c, true, &why), 1);
          set_pr_arx(s);
        }
        free_mem(p, 42);
      }
      darx_writer_close(&w);
    });
    return res;
  }
};

TEST_F(DarxWriterTest, RecordsWithTheirKeptTextsChainAndCatalogue) {
  const auto slots = sent({"ZCZC ORDINARY TEXT"});
  const auto rocket = sent({"ABC)DEF"}, 0);
  const auto crypt = sent({"NO CLOSING BRACKET"}, 3, 1);
  uint32_t chain = 0;
  prepared(2);
  EXPECT_EQ(dump(2, {slots[0], rocket[0], crypt[0]}, &chain), (std::vector<int>{0, 0, 0}));
  const auto r = records(2);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].text, "ZCZC ORDINARY TEXT");
  EXPECT_EQ(r[0].chain, 0u);
  EXPECT_EQ(r[1].text, std::string("ABC)\0", 5));  // ')' and a zero byte
  EXPECT_EQ(r[1].copy.size, 5);
  EXPECT_EQ(r[1].chain, r[1].copy.yk);
  EXPECT_EQ(r[1].copy.yk, 261u + 18);
  // Without ')': only the zero byte, and the size says so.
  EXPECT_EQ(r[2].text, std::string("\0", 1));
  EXPECT_EQ(r[2].copy.size, 1);
  // Golden bytes of the second record: 'A', its chain (its own offset 279),
  // the copy, then "ABC)" and the zero byte.
  const std::string data = get("ARX/002");
  uint8_t copy[S_CATFLOP_SIZE];
  catflop_encode(r[1].copy, copy);
  const std::string second = std::string("A\x17\x01\0\0", 5) + std::string(reinterpret_cast<char*>(copy), sizeof copy) +
                             std::string("ABC)\0", 5);
  EXPECT_EQ(data.substr(279, second.size()), second);
  EXPECT_EQ(data.substr(279 + 5, 4), std::string("\x17\x01\0\0", 4)) << "the copy's yk is the record's offset";
  EXPECT_EQ(data.size(), 3 * 261u + 18 + 5 + 1);
  EXPECT_EQ(chain, get("ARX/002").size());
  const S_CATARX c = cat(2);
  EXPECT_EQ(c.kcomm, 3);
  EXPECT_EQ(c.unic_s, 1u);
  EXPECT_EQ(c.unic_e, 3u);
  EXPECT_EQ(c.free, c.size - chain);
  EXPECT_EQ(c.dtwork, c.dtend);
  EXPECT_TRUE(QUE[slots[0]].pr_arx);
}

// The counts of the archive window: telegrams waiting, and the marks
// cleared over an interval (in memory only: a restart brings them back).
TEST_F(DarxWriterTest, MarksClearedInMemoryComeBackAfterARestart) {
  const auto slots = sent({"ONE", "TWO", "THREE"});
  prepared(0);
  uint32_t chain = 0;
  dump(0, {slots[0], slots[1]}, &chain);
  ZUV_flush(F_QUE);
  EXPECT_EQ(inf_darx(nullptr, nullptr), 1);
  const uint32_t now = zuv_now(), dt1 = ZUVbegUnixDate(now), dt2 = ZUVendUnixDate(now);
  const uint32_t before = dt1 - 86400, before2 = dt1 - 1;
  EXPECT_EQ(inf_clear_darx(&before, &before2), 0) << "the day before holds none";
  EXPECT_EQ(inf_clear_darx(&dt1, &dt2), 2);
  EXPECT_EQ(inf_darx(&dt1, &dt2), 3);
  restart();
  EXPECT_EQ(inf_darx(&dt1, &dt2), 1);
  EXPECT_TRUE(QUE[slots[0]].pr_arx);
}

TEST_F(DarxWriterTest, AFullFileTakesNothingMore) {
  const auto slots = sent({std::string(100, 'X'), std::string(100, 'Y')});
  prepared(0, 261 + 100 + 261 + 50);  // room for one
  uint32_t chain = 0;
  EXPECT_EQ(dump(0, slots, &chain), (std::vector<int>{0, 3}));
  EXPECT_EQ(records(0).size(), 1u);
  EXPECT_FALSE(QUE[slots[1]].pr_arx);
}

TEST_F(DarxWriterTest, AStopLeavesNoHalfRecordAndNoTelegramTwice) {
  const auto slots = sent({"FIRST", "SECOND", "THIRD"});
  prepared(1);
  uint32_t chain = 0;
  dump(1, {slots[0], slots[1]}, &chain);
  // A stop after the second record was put down and before its telegram was
  // marked, and half a third record behind it.
  QUE[slots[1]].pr_arx = 0;
  put("ARX/001", get("ARX/001") + std::string("A\x01\x02", 3));
  put("FLOP/001", get("FLOP/001") + std::string(100, 'z'));
  in_line(20, [&] { EXPECT_EQ(darx_reconcile(1, false), 1); });
  EXPECT_TRUE(QUE[slots[1]].pr_arx);
  dump(1, {slots[2]}, &chain);
  const auto r = records(1);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[2].text, "THIRD");
  EXPECT_EQ(r[2].copy.yk, 2 * 261u + 5 + 6);
  EXPECT_EQ(get("FLOP/001").size(), 3 * 256u);
}

TEST_F(DarxWriterTest, TheRebuildReadsBothCataloguesBackFromTheDataFile) {
  const auto slots = sent({"ONE", "TWO TWO", "THREE"});
  const auto rocket = sent({"R)OCKET"}, 0);
  prepared(4);
  uint32_t chain = 0;
  dump(4, {slots[0], slots[1], rocket[0], slots[2]}, &chain);
  const std::string flop = get("FLOP/004");
  std::string data = get("ARX/004");
  // A damaged record in the middle: the second record's chain is wrong.
  data[261 + 3 + 1] = 'x';
  put("ARX/004", data);
  put("FLOP/004", "");
  int asked = 0;
  static int* asked_p;
  asked_p = &asked;
  int found = 0;
  in_line(20, [&] {
    found = darx_rebuild(4, 'C', [](uint32_t n) { ++*asked_p; return n == 1; }, nullptr);
  });
  EXPECT_EQ(found, 4);
  EXPECT_EQ(asked, 1);
  std::string back = get("FLOP/004");
  ASSERT_EQ(back.size(), flop.size());
  EXPECT_EQ(back.substr(256), flop.substr(256));
  const S_CATARX c = cat(4);
  EXPECT_EQ(c.kcomm, 4);
  EXPECT_EQ(c.size, 1474560u);
  EXPECT_EQ(c.unic_s, 1u);
  EXPECT_EQ(c.unic_e, 4u);
  EXPECT_EQ(c.free, 1474560u - chain);
  // No: the scan ends at the damaged record.
  in_line(20, [&] { found = darx_rebuild(4, 'C', [](uint32_t) { return false; }, nullptr); });
  EXPECT_EQ(found, 1);
  EXPECT_EQ(get("FLOP/004").size(), 256u);
}

}  // namespace
