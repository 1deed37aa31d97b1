// Passports, text chains and the block bitmap on a laid-out archive: the
// number of blocks a text takes, the refusals, chains that end in a foreign
// or impossible block, the bitmap's search, and the report of damaged
// telegrams.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>

#include "store/store_fixture.h"

namespace {

class Texts : public StoreTest {
 protected:
  // 1,003 slots: the bitmap covers 1,000 blocks, the last three are never used.
  void SetUp() override { SetUpStore(1003); }
  // The blocks of a chain as the file holds them.
  std::vector<uint32_t> chain(uint32_t first) {
    std::vector<uint32_t> v;
    std::string f = get("COMM.DAT");
    for (uint32_t b = first; b != INF_END && v.size() < 20; ) {
      v.push_back(b);
      S_INF_BUF blk;
      inf_buf_decode(reinterpret_cast<const uint8_t*>(f.data()) + b * 512, blk);
      b = blk.sled;
    }
    return v;
  }
  void write_block(uint32_t block, uint32_t nom, uint32_t sled) {
    S_INF_BUF b{};
    b.nom = nom;
    b.sled = sled;
    uint8_t raw[512];
    inf_buf_encode(b, raw);
    ZUV_lseek(F_COMM, int32_t(block * 512), 0);
    ZUV_write(F_COMM, raw, 512);
  }
};

TEST_F(Texts, ChainLengthsAndTheLongestText) {
  struct Case {
    int length, blocks;
  } const cases[] = {{1, 1}, {503, 1}, {504, 2}, {1008, 3}, {5039, 10}, {5040, 11}, {5119, 11}};
  uint32_t slot = 1;
  for (const Case& c : cases) {
    std::string text = text_of(size_t(c.length), 'x');
    const uint32_t taken = inf_zan();
    uint32_t first = 0;
    ASSERT_EQ(inf_creat(slot, &first, text.data(), uint16_t(c.length)), 1) << c.length;
    EXPECT_EQ(inf_zan() - taken, uint32_t(c.blocks)) << c.length;
    EXPECT_EQ(chain(first).size(), size_t(c.blocks)) << c.length;
    std::string back(size_t(c.length), '\0');
    ASSERT_EQ(inf_read(slot, first, back.data(), uint16_t(c.length), F_COMM), 1);
    EXPECT_EQ(back, text);
    ++slot;
  }
  uint32_t first = 0;
  std::string big = text_of(5120);
  const uint32_t before = inf_zan();
  EXPECT_EQ(inf_creat(slot, &first, big.data(), 5120), 0);
  EXPECT_EQ(inf_zan(), before) << "a refused text takes no block";
  EXPECT_EQ(inf_creat(0, &first, big.data(), 10), 0) << "slot 0 is never used";
}

// The text is read only up to its length, and a zero byte ends its chunk.
TEST_F(Texts, CopiesOnlyTheTextItIsGiven) {
  const int n = 600;
  std::unique_ptr<char[]> exact(new char[n]);  // no terminator: ASan sees any read past it
  std::memset(exact.get(), 'y', n);
  exact[100] = 0;
  uint32_t first = 0;
  ASSERT_EQ(inf_creat(7, &first, exact.get(), n), 1);
  std::string f = get("COMM.DAT");
  S_INF_BUF b1, b2;
  inf_buf_decode(reinterpret_cast<const uint8_t*>(f.data()) + first * 512, b1);
  inf_buf_decode(reinterpret_cast<const uint8_t*>(f.data()) + b1.sled * 512, b2);
  EXPECT_EQ(b1.buf[99], 'y');
  EXPECT_EQ(b1.buf[100], 0);
  EXPECT_EQ(b1.buf[503], 0) << "the first chunk stopped at its zero byte";
  EXPECT_EQ(b2.buf[0], 'y');
  EXPECT_EQ(b2.buf[95], 'y');
  EXPECT_EQ(b2.buf[96], 0) << "the second chunk holds the 96 bytes that are left";
  EXPECT_EQ(b1.nom, 7u);
  EXPECT_EQ(b2.sled, INF_END);
  // A read asking for more than the chain holds leaves the rest of its
  // buffer (the chain's two blocks hold 1,008 bytes).
  std::string back(1100, '#');
  ASSERT_EQ(inf_read(7, first, back.data(), 1100, F_COMM), 1);
  EXPECT_EQ(back.substr(1008), std::string(92, '#'));
  EXPECT_EQ(back[1007], 0);
}

TEST_F(Texts, AForeignOrImpossibleBlockEndsTheReadAndTheRelease) {
  std::string text = text_of(1500);  // three blocks
  uint32_t first = 0;
  ASSERT_EQ(inf_creat(9, &first, text.data(), 1500), 1);
  std::vector<uint32_t> c = chain(first);
  ASSERT_EQ(c.size(), 3u);
  std::string back(1500, 0);
  // The second block now belongs to slot 8.
  write_block(c[1], 8, c[2]);
  EXPECT_EQ(inf_read(9, first, back.data(), 1500, F_COMM), 0);
  EXPECT_EQ(inf_destroy(9, first, F_COMM), 0);
  EXPECT_EQ(inf_test_free(c[0]), 0) << "a released block waits for the queue file";
  EXPECT_EQ(inf_waits(c[0]), 1);
  ASSERT_EQ(store_sync(), 0);
  EXPECT_EQ(inf_test_free(c[0]), 1) << "the blocks before it are released";
  EXPECT_EQ(inf_test_free(c[1]), 0) << "it and the blocks after it stay taken";
  EXPECT_EQ(inf_test_free(c[2]), 0);
  // A next block beyond the file.
  write_block(c[1], 9, 5000);
  EXPECT_EQ(inf_read(9, first, back.data(), 1500, F_COMM), 0);
  EXPECT_EQ(inf_read(9, 4000, back.data(), 10, F_COMM), 0) << "a first block beyond the file";
  // A block already free stops the release.
  write_block(c[1], 9, c[2]);
  ASSERT_EQ(inf_free_zone(c[2]), 1);
  EXPECT_EQ(inf_destroy(9, c[1], F_COMM), 0);
  EXPECT_EQ(inf_waits(c[1]), 1);
}

TEST_F(Texts, BitmapResumesWrapsAndNeverHandsOutTheTail) {
  EXPECT_EQ(FREE_ZONE, 1003u);
  std::set<uint32_t> got;
  uint32_t b = 0;
  while (inf_get_zone(&b)) {
    EXPECT_LT(b, 1000u) << "the last 1003 mod 8 blocks are never handed out";
    EXPECT_TRUE(got.insert(b).second) << b;
    if (got.size() > 1003) break;
  }
  EXPECT_EQ(got.size(), 1000u) << "the search fails only after a whole pass";
  EXPECT_EQ(inf_zan(), 1000u);
  EXPECT_EQ(inf_test_free(1001), 0);
  EXPECT_EQ(inf_zan_zone(1001), 0);
  // Freed behind the search: found again after the search wraps.
  ASSERT_EQ(inf_free_zone(17), 1);
  EXPECT_EQ(inf_free_zone(17), 0) << "a free block cannot be freed twice";
  ASSERT_EQ(inf_get_zone(&b), 1);
  EXPECT_EQ(b, 17u);
  // The search stays at the byte where it last succeeded.
  ASSERT_EQ(inf_free_zone(16), 1);
  ASSERT_EQ(inf_free_zone(900), 1);
  ASSERT_EQ(inf_get_zone(&b), 1);
  EXPECT_EQ(b, 16u);
  ASSERT_EQ(inf_get_zone(&b), 1);
  EXPECT_EQ(b, 900u);
}

TEST_F(Texts, PassportWrittenAndReadAtItsSlot) {
  t_pascom p = tln(200001);
  p.unic = 4242;
  std::string t = "TEXT OF THE TELEGRAM";
  p.size = uint16_t(t.size());
  ASSERT_EQ(pasp_creat(&p, t.c_str(), 12), 1);
  std::string f = get("PASP.DAT");
  t_pascom back{};
  pascom_decode(reinterpret_cast<const uint8_t*>(f.data()) + 12 * 278, back);
  EXPECT_EQ(back.unic, 4242u);
  EXPECT_NE(QUE[12].text_bl, INF_END);
  char buf[32] = {};
  ASSERT_EQ(pasp_read_inf(12, buf, p.size, F_COMM), 1);
  EXPECT_EQ(std::string(buf), t);
  ASSERT_EQ(pasp_destroy(12), 1);
  EXPECT_EQ(inf_zan(), 0u);
  EXPECT_EQ(pasp_write(&p, 1003), 0);
  EXPECT_EQ(pasp_read(&back, 0, F_PASP), 0);
}

TEST_F(Texts, DamagedTelegramsReport) {
  std::string text = "HELLO";
  uint32_t first = 0;
  ASSERT_EQ(inf_creat(5, &first, text.data(), 5), 1);
  put("Comm.bad", std::string(2000, '='));  // left from an earlier start-up
  int fd = -1;
  SQUE_D r = que_free_record();
  r.unic = 77;
  r.text_bl = first;
  t_pascom p = tln(200001);
  p.nnapr_rc = 30;
  p.ln_rec = 31;
  p.ncom_rec = 12;
  p.nnapr = 20;
  p.ln_tr = 21;
  p.ncom_tr = 7;
  ASSERT_EQ(SaveBadBlockComm(5, F_COMM, &fd, r, &p), 1);
  r.text_bl = INF_END;
  ASSERT_EQ(SaveBadBlockComm(6, F_COMM, &fd, r, nullptr), 1);
  r.text_bl = 900;  // a block never written
  EXPECT_EQ(SaveBadBlockComm(7, F_COMM, &fd, r, nullptr), 0);
  ZUV_close(fd);
  const std::string rep = cp866::to_utf8(get("Comm.bad"));
  const std::string blanks(21, ' ');
  std::string want = "\r\n\r\nУН:00000077 BLK:" + std::to_string(first) + " DCOM:5/5\r\n" +
                     "ПРИЕМ:   НПР:030 ЛН:031 СЧ:0012" + blanks + "\r\nПЕРЕДАЧА:НПР:020 ЛН:021 СЧ:0007\r\n" +
                     "HELLO" + std::string(499, '\0') + "\r\n\r\nУН:00000077 DCOM:6" + blanks +
                     "\r\nПАСПОРТ ИСПОРЧЕН" + blanks + "\r\nТЕКСТ ТЛГ ОТСУТСТВУЕТ\r\n";
  ASSERT_GE(rep.size(), want.size());
  EXPECT_EQ(rep.substr(0, want.size()), want);
  EXPECT_EQ(rep.substr(want.size(), 3), "===") << "the report is written from the start, the rest stays";
}

}  // namespace
