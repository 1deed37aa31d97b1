// What reaches the disk when: a storing writes the store's files without a
// sync; the first output afterwards syncs each of them once, the context
// file first and the queue file last; the answers of many lines storing in
// one turn of the kernel leave together after one sync of each file (the
// group commit); slots and blocks given up wait for the queue file before
// they are written over.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "lines/prgrs.h"
#include "platform/boardlink.h"
#include "platform/durable.h"
#include "store/store_check.h"
#include "store/store_fixture.h"

namespace {

// The host's files, with the order of the syncs of the store's files.
class Syncs : public plat::FileIoFilter {
 public:
  Syncs() : FileIoFilter(plat::unix_fileio()) {}
  std::vector<int> order;
  int sync(int fd) override {
    order.push_back(fd);
    return FileIoFilter::sync(fd);
  }
};

struct Wire : plat::BoardLink {
  size_t transmit(const uint8_t*, size_t n) override { return n; }
};

class Durable : public StoreTest {
 protected:
  void SetUp() override { SetUpWith(16); }  // slots 1..15, 16 text blocks
  void SetUpWith(int32_t emk) {
    SetUpStore(emk);
    plat::set_fileio(&io);
  }
  void TearDown() override {
    plat::set_fileio(nullptr);
    StoreTest::TearDown();
  }
  static uint32_t put_in(const std::string& text) {
    t_pascom p = tln(200001);
    p.size = uint16_t(text.size());
    return c_creat(&p, text.c_str()) ? p.dcom : 0;
  }
  Syncs io;
};

TEST_F(Durable, TheStoresFilesAreSyncedOnceBeforeTheOutputThatFollowsThem) {
  TABLIN[20].state_line = S_PB;
  in_line(20, [&] {
    Wire line;
    const uint8_t answer[] = {'+'};
    for (int k = 0; k < 3; ++k) ASSERT_NE(put_in("ZCZC 200001 STORED"), 0u);
    EXPECT_TRUE(io.order.empty()) << "storing writes, it does not sync";
    line.send(answer, 1);
    EXPECT_EQ(io.order, (std::vector<int>{F_SYS, F_COMM, F_PASP, F_QUE})) << "each once, lowest rank first";
    io.order.clear();
    line.send(answer, 1);
    EXPECT_TRUE(io.order.empty());
    // Taking and confirming write the queue file and the passports, not the
    // texts.
    t_pascom* p = c_give();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(c_destroy(p), 1);
    line.send(answer, 1);
    EXPECT_EQ(io.order, (std::vector<int>{F_PASP, F_QUE}));
  });
}

// The board of the lines: what the driver writes to it, and how many syncs
// had been done when it did.
struct Board : plat::BoardLink {
  explicit Board(const Syncs& io) : io(io) {}
  const Syncs& io;
  std::vector<std::string> writes;
  std::vector<size_t> syncs_before;
  std::vector<uint64_t> at_ms;
  size_t transmit(const uint8_t* d, size_t n) override {
    writes.emplace_back(reinterpret_cast<const char*>(d), n);
    syncs_before.push_back(io.order.size());
    at_ms.push_back(plat::mono_ms());
    return n;
  }
};

class GroupCommit : public Durable {
 protected:
  void SetUp() override {
    SetUpWith(64);
    std::ofstream(root + "/RS.CFG") << "M brd1  009600   8    1    N    1 3F8    04  040  000 0000\n";
    ASSERT_EQ(read_conf("C:\\RS.CFG"), nullptr);
    auto b = std::make_unique<Board>(io);
    board = b.get();
    disprs_attach(0, std::move(b));
    put_inf_zagr(0, '2');
  }
  // Line l stores a telegram and answers on its channel of the board, as a
  // line process does.
  static void store_and_answer(int l) {
    ASSERT_NE(put_in("ZCZC 200001 STORED"), 0u);
    disprs_zap_buf(0, l, uint8_t('A' + l % 26));
  }
  Board* board = nullptr;
};

// More lines than the kernel serves between two polls of the pump: the
// storings interleave (each yields at its start), and no answer leaves
// until every line of the turn has stored.
TEST_F(GroupCommit, TheAnswersOfATurnLeaveTogetherAfterOneSyncOfEachFile) {
  constexpr int kLines = 38;
  std::vector<std::pair<int, zuvtest::SlotBody>> bodies;
  std::string wire;
  for (int l = 0; l < kLines; ++l) {
    bodies.push_back({l, [l] { store_and_answer(l); }});
    wire += char(0x80 + l);
    wire += char('A' + l % 26);
  }
  zuvtest::run_in_slots(QLINES_TOTAL, bodies);
  EXPECT_EQ(io.order, (std::vector<int>{F_SYS, F_COMM, F_PASP, F_QUE})) << "each once, lowest rank first";
  EXPECT_EQ(board->writes, std::vector<std::string>{wire}) << "every answer in one write";
  EXPECT_EQ(board->syncs_before, std::vector<size_t>{4}) << "no byte before the syncs";
  EXPECT_EQ(check_store(), "");

  // A lone answer on an idle centre leaves as soon as its line waits again,
  // at the same moment of the clock.
  io.order.clear();
  board->writes.clear();
  board->syncs_before.clear();
  board->at_ms.clear();
  uint64_t asked = 0;
  zuvtest::run_in_slots(QLINES_TOTAL, {{7, [&] {
                                          store_and_answer(7);
                                          asked = plat::mono_ms();
                                          zuvtest::pass_turn();
                                        }}});
  EXPECT_EQ(board->writes, std::vector<std::string>{"\x87H"});
  EXPECT_EQ(board->syncs_before, std::vector<size_t>{4});
  EXPECT_EQ(board->at_ms, std::vector<uint64_t>{asked});
}

TEST_F(Durable, ASlotAndBlocksGivenUpWaitForTheQueueFile) {
  in_line(20, [&] {
    std::vector<uint32_t> got;
    for (int k = 0; k < 15; ++k) got.push_back(put_in("ONE BLOCK"));
    ASSERT_EQ(got.back(), 15u);
    io.order.clear();
    ASSERT_EQ(c_delete(c_give_arx(7)), 1);
    EXPECT_EQ(que_waits(7), 1) << "its record on the disk may still name the telegram";
    EXPECT_EQ(inf_free(), 2u) << "free in the counts at once";
    EXPECT_EQ(check_store(), "");
    // The only free slot waits: the queue file goes to the disk (the files
    // below it first) and the slot is taken.
    EXPECT_EQ(put_in("AGAIN"), 7u);
    EXPECT_EQ(io.order, (std::vector<int>{F_SYS, F_COMM, F_PASP, F_QUE}));
    EXPECT_EQ(WAIT_QUE, 0u);
    EXPECT_EQ(WAIT_ZONE, 0u);
    // A text that needs the waiting blocks: the same.
    ASSERT_EQ(c_delete(c_give_arx(3)), 1);
    ASSERT_EQ(c_delete(c_give_arx(4)), 1);
    io.order.clear();
    EXPECT_EQ(WAIT_ZONE, 2u);
    EXPECT_NE(put_in(std::string(600, 'L')), 0u) << "two blocks: the one never used and a waiting one";
    EXPECT_FALSE(io.order.empty());
    EXPECT_EQ(check_store(), "");
  });
}

}  // namespace
