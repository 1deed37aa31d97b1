// The block transfer protocol between two engines back to back, and against
// a far end scripted byte by byte.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "kernel/reset.h"
#include "lines/blocks.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Side {
  t_io_pack pack{};
  Bytes rx = Bytes(8192);
  Bytes tx;
  std::deque<uint8_t> wire;  // what this side sent, not yet delivered
  std::vector<t_io> results;
};

void to_wire(uint8_t b, void* ctx) { static_cast<std::deque<uint8_t>*>(ctx)->push_back(b); }

SIORS line_byte(uint8_t b) { return make_siors(EV_LINE, 0, b); }

// Feeds `to` one byte; what it sends goes to its own wire.
t_io feed(Side& to, uint8_t b) {
  io_set_output(to_wire, &to.wire);
  const t_io r = io_test(&to.pack, line_byte(b));
  if (r != io_NULL && r != io_START_P) to.results.push_back(r);
  return r;
}

// Moves bytes both ways until both wires are quiet; the first `lost` bytes
// that b sends never arrive.
void run(Side& a, Side& b, size_t lost = 0) {
  size_t sent_b = 0;
  for (bool moved = true; moved;) {
    moved = false;
    while (!a.wire.empty()) {
      const uint8_t x = a.wire.front();
      a.wire.pop_front();
      if (feed(b, x) == io_READ) {
        io_set_output(to_wire, &b.wire);
        io_close_read(&b.pack);
      }
      moved = true;
    }
    while (!b.wire.empty()) {
      const uint8_t x = b.wire.front();
      b.wire.pop_front();
      if (sent_b++ >= lost) feed(a, x);
      moved = true;
    }
  }
}

class Blocks : public ::testing::Test {
 protected:
  void SetUp() override { zuv_reset(); }
  void TearDown() override { io_set_output(nullptr, nullptr); }
  void start(Side& s, uint16_t capacity) { init_io(&s.pack, s.rx.data(), capacity, s.tx.data()); }
  int send(Side& s, uint16_t n) {
    io_set_output(to_wire, &s.wire);
    return init_io_write(&s.pack, n);
  }
};

TEST_F(Blocks, MessagesOfEveryLengthCrossWhole) {
  for (int n : {1, 6, 7, 8, 55, 56, 57, 112, 5119}) {
    SCOPED_TRACE(n);
    Side a, b;
    a.tx.resize(size_t(n));
    for (int k = 0; k < n; ++k) a.tx[size_t(k)] = uint8_t(k * 37 + 0x80 * (k & 1));  // bytes >= 0x80 too
    start(a, 100);
    start(b, 8192);
    ASSERT_EQ(send(a, uint16_t(n)), 1);
    for (uint8_t x : a.wire) ASSERT_LT(x, 0x80);
    run(a, b);
    ASSERT_EQ(b.results, std::vector<t_io>{io_READ});
    EXPECT_EQ(a.results, std::vector<t_io>{io_WRITE});
    ASSERT_EQ(get_io_size(&b.pack), n);
    EXPECT_TRUE(std::equal(a.tx.begin(), a.tx.end(), b.rx.begin()));
    EXPECT_EQ(IO_KS_BAD, 0u);
  }
}

TEST_F(Blocks, TheWireBytesOfShortAndFullBlocks) {
  Side a;
  a.tx = {0xC1};
  start(a, 10);
  ASSERT_EQ(send(a, 1), 1);
  EXPECT_EQ(Bytes(a.wire.begin(), a.wire.end()), (Bytes{'U', 2, 1, 0, 3, 0x41, 0x01}));
  for (auto [n, first, blocks] : {std::tuple{56, 64, 1}, std::tuple{57, 64, 2}}) {
    Side s;
    s.tx.assign(size_t(n), 0);
    start(s, 10);
    ASSERT_EQ(send(s, uint16_t(n)), 1);
    EXPECT_EQ(s.wire[1], first);
    EXPECT_EQ(s.wire[2], blocks);
    EXPECT_EQ(s.wire.size(), size_t(1 + 4 + first));
  }
}

TEST_F(Blocks, TheReceiverAcknowledgesAndRefuses) {
  struct Case {
    const char* name;
    Bytes in;
    uint16_t capacity;
    t_io result;
    Bytes answer;  // what the receiver sent
  };
  const std::vector<Case> cases = {
      {"one block, then closed", {'U', 2, 1, 0, 3, 0x41, 0x01}, 10, io_READ, {}},
      {"exactly the buffer's length", {'U', 2, 1, 0, 3, 0x41, 0x01}, 1, io_READ_ERR, {'U', 2, 1, 0, 3, 4, 0}},
      {"oversized block", {'U', 65}, 100, io_READ_ERR, {'U', 2, 1, 0, 3, 1, 0}},
      {"wrong block number", {'U', 2, 1, 1}, 100, io_READ_ERR, {'U', 2, 1, 0, 3, 3, 0}},
      {"reset in the header", {'U', 2, 127}, 100, io_RESET, {}},
      {"reset in the check byte", {'U', 2, 1, 0, 127}, 100, io_RESET, {}},
      {"count changed in the second block",
       {'U', 2, 2, 0, 4, 0x41, 0x01, 2, 3, 1, 6},
       100,
       io_READ_ERR,
       {'U', 2, 1, 0, 3, 2, 0, 'U', 2, 1, 0, 3, 2, 0}},
      {"a block of no data", {'U', 1, 1, 0, 2, 0x41}, 100, io_READ_ERR, {'U', 2, 1, 0, 3, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Side r;
    start(r, c.capacity);
    t_io last = io_NULL;
    for (uint8_t x : c.in)
      if (t_io got = feed(r, x); got != io_NULL && got != io_START_P) last = got;
    EXPECT_EQ(last, c.result);
    EXPECT_EQ(Bytes(r.wire.begin(), r.wire.end()), c.answer);
    EXPECT_EQ(r.pack.state, c.result == io_READ ? st_NO : st_WAIT_RC);
    if (c.result == io_READ) {
      r.wire.clear();
      io_close_read(&r.pack);
      EXPECT_EQ(Bytes(r.wire.begin(), r.wire.end()), (Bytes{'U', 2, 1, 0, 3, 2, 0}));
      EXPECT_EQ(r.rx[0], 0xC1);
    }
  }
}

TEST_F(Blocks, TheSenderEndsOnEveryAcknowledgement) {
  struct Case {
    const char* name;
    Bytes ack;
    t_io result;
  };
  const std::vector<Case> cases = {
      {"accepted", {'U', 2, 1, 0, 3, 2, 0}, io_WRITE},
      {"bad block", {'U', 2, 1, 0, 3, 1, 0}, io_READ_ERR},
      {"wrong number", {'U', 2, 1, 0, 3, 3, 0}, io_WRITE_ERR},
      {"too long", {'U', 2, 1, 0, 3, 4, 0}, io_RESET},
      {"unknown code", {'U', 2, 1, 0, 3, 9, 0}, io_WRITE_ERR},
      {"bad header", {'U', 3}, io_WRITE_ERR},
      {"reset", {'U', 2, 127}, io_RESET},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Side s;
    s.tx = {1, 2, 3};
    start(s, 10);
    ASSERT_EQ(send(s, 3), 1);
    for (uint8_t x : c.ack) feed(s, x);
    ASSERT_EQ(s.results, std::vector<t_io>{c.result});
    EXPECT_EQ(s.pack.state, st_WAIT_RC);
  }
}

// A lost acknowledgement leaves the sender waiting and sends nothing more;
// the sender's reset (127) then makes the receiver abandon the message, and
// the message sent again crosses whole.
TEST_F(Blocks, ALostAcknowledgementThenAResetAndARepeat) {
  Side a, b;
  a.tx.assign(120, 0xAA);
  start(a, 10);
  start(b, 1000);
  ASSERT_EQ(send(a, 120), 1);
  run(a, b, 7);  // the first acknowledgement is lost
  EXPECT_TRUE(b.results.empty());
  EXPECT_EQ(a.pack.state, st_WAIT_TR);
  EXPECT_EQ(feed(b, 127), io_RESET);
  start(a, 10);
  ASSERT_EQ(send(a, 120), 1);
  run(a, b);
  EXPECT_EQ(b.results, (std::vector<t_io>{io_RESET, io_READ}));
  EXPECT_EQ(get_io_size(&b.pack), 120);
}

TEST_F(Blocks, RefusedSendsAndCountedCheckBytes) {
  Side s;
  s.tx.assign(8000, 0);
  start(s, 10);
  EXPECT_EQ(send(s, 0), 0);
  EXPECT_EQ(send(s, uint16_t(IO_MAX_BLOCKS * IO_BLOCK_DATA + 1)), 0);  // more blocks than a count can say
  EXPECT_EQ(feed(s, 'U'), io_START_P);
  EXPECT_EQ(send(s, 5), 0);  // a message has begun
  Side r;
  start(r, 10);
  for (uint8_t x : Bytes{'U', 2, 1, 0, 9, 0x41, 0x01}) feed(r, x);
  EXPECT_EQ(r.results, std::vector<t_io>{io_READ});  // taken as the protocol has it
  EXPECT_EQ(IO_KS_BAD, 1u);
  // Events other than the line's bytes, and attentions, are nothing.
  Side q;
  start(q, 10);
  EXPECT_EQ(io_test(&q.pack, make_siors(EV_KEY, 0, 'U')), io_NULL);
  EXPECT_EQ(io_test(&q.pack, make_siors(EV_LINE, 0, 204, 0, 555)), io_NULL);
  EXPECT_EQ(q.pack.dstate, dt_READ_DLB_S);
}

}  // namespace

namespace {

// A peer's message that outgrows the buffer is refused with code 4 before a
// byte is written past it; the sender ends with that code.
TEST_F(Blocks, AMessageLargerThanTheBufferIsRefusedBeforeItIsWritten) {
  Side a, b;
  a.tx.assign(5119, 0xFF);
  start(a, 10);
  start(b, 100);
  b.rx.assign(100, 0);  // ASan sees a write past its end
  b.pack.bfproc = b.rx.data();
  ASSERT_EQ(send(a, 5119), 1);
  run(a, b);
  EXPECT_EQ(b.results, std::vector<t_io>{io_READ_ERR});
  EXPECT_EQ(a.results, std::vector<t_io>{t_io(4)});
  EXPECT_EQ(b.pack.tkproc, 56);  // the first block only
}

}  // namespace
