// The block protocol on a real line: line 3 of a computer board whose far
// end is the emulator's computer (far.3 = blocks), which answers the
// centre's blocks and sends its own; its client on TCP gives and takes
// whole messages (a 2-byte little-endian length, then the bytes). A line
// process of the test feeds the engine every event of its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lines/blocks.h"
#include "lines/rsl.h"
#include "support/line_centre.h"

namespace {

using zuvtest::FarEnd;

constexpr int LINE = 3;
constexpr uint8_t CMD_SEND = 100;  // the test tells the line to send g_out

struct Seen {
  std::vector<std::string> got;  // messages the line received
  std::vector<int> results;      // what each send ended with
  int refused = 0;               // init_io_write refusals
};
Seen g_seen;
std::string g_out;
uint8_t g_rx[8192];
uint16_t g_cap = sizeof g_rx;  // the receive buffer's capacity

void computer_line() {
  init_loc_nul();
  proc_wait_start_zuv();
  t_io_pack pk{};
  init_io(&pk, g_rx, g_cap, nullptr);
  for (;;) {
    get_rs_p();
    if (ACT_PROC.sourc == EV_CMD && ACT_PROC.s == CMD_SEND) {
      init_io(&pk, g_rx, g_cap, reinterpret_cast<const uint8_t*>(g_out.data()));
      if (!init_io_write(&pk, uint16_t(g_out.size()))) ++g_seen.refused;
      continue;
    }
    const t_io r = io_test(&pk, ACT_PROC);
    if (r == io_READ) {
      g_seen.got.emplace_back(reinterpret_cast<const char*>(g_rx), get_io_size(&pk));
      io_close_read(&pk);
    } else if (r != io_NULL && r != io_START_P) {
      g_seen.results.push_back(r);
    }
  }
}

std::string framed(const std::string& m) {
  return std::string(1, char(m.size() & 0xFF)) + char(m.size() >> 8) + m;
}

// A message of n bytes, every value from 0 to 255 in turn from `from`.
std::string bytes(size_t n, int from = 0) {
  std::string m(n, 0);
  for (size_t i = 0; i < n; ++i) m[i] = char((from + int(i)) & 0xFF);
  return m;
}

// The whole messages the client has been sent, cut from its bytes.
std::vector<std::string> messages(std::string wire) {
  std::vector<std::string> v;
  while (wire.size() >= 2) {
    const size_t n = uint8_t(wire[0]) | size_t(uint8_t(wire[1])) << 8;
    if (wire.size() < 2 + n) break;
    v.push_back(wire.substr(2, n));
    wire.erase(0, 2 + n);
  }
  return v;
}

class BlocksLine : public LineCentre {
 protected:
  void board_settings() override { plat::settings_set("emulator.3F8", "far.3", "blocks"); }
  void SetUp() override {
    g_seen = Seen{};
    g_cap = sizeof g_rx;
    SetUpCentre(napr_head("ЦЕНТР"));
    VOB[0].type = 'I';  // lines to external computers: bytes as they are
    ASSERT_EQ(RSL_START(QLINES_TOTAL), 0);
    TABLIN[LINE].bod = 50;
  }
};

const size_t kLengths[] = {1, 6, 7, 8, 55, 56, 57, 112, 5119};

TEST_F(BlocksLine, MessagesCrossARealLineBothWays) {
  run({{LINE, computer_line}}, [&] {
    wait_s(2);
    FarEnd f;
    ASSERT_TRUE(f.dial(port(LINE)));
    wait_s(1);
    // From the far computer: every length, bytes of every value, one after
    // the other as fast as the line acknowledges them.
    std::string all;
    std::vector<std::string> want;
    for (size_t n : kLengths) {
      want.push_back(bytes(n, int(n)));
      all += framed(want.back());
    }
    f.send(all);
    for (int s = 0; s < 60 && g_seen.got.size() < want.size(); ++s) wait_s(1);
    EXPECT_EQ(g_seen.got, want);
    EXPECT_TRUE(g_seen.results.empty());

    // To the far computer, each once the one before was acknowledged.
    for (size_t n : kLengths) {
      SCOPED_TRACE(n);
      g_out = bytes(n, 255 - int(n));
      const size_t before = g_seen.results.size();
      send_yk(LINE, CMD_SEND, 0, 0);
      for (int s = 0; s < 60 && g_seen.results.size() == before; ++s) wait_s(1);
      ASSERT_EQ(g_seen.results.size(), before + 1);
      EXPECT_EQ(g_seen.results.back(), io_WRITE);
    }
    wait_s(1);
    std::vector<std::string> sent;
    for (size_t n : kLengths) sent.push_back(bytes(n, 255 - int(n)));
    EXPECT_EQ(messages(f.take()), sent);
    EXPECT_EQ(g_seen.refused, 0);
  });
}

// A message longer than the line's buffer is refused (code 4): the far
// computer gives it up and its next message comes whole.
TEST_F(BlocksLine, AMessageTheLineCannotTakeIsGivenUpAndTheNextComes) {
  g_cap = 100;
  run({{LINE, computer_line}}, [&] {
    wait_s(2);
    FarEnd f;
    ASSERT_TRUE(f.dial(port(LINE)));
    wait_s(1);
    f.send(framed(bytes(150)) + framed(bytes(99, 7)));
    for (int s = 0; s < 30 && g_seen.got.empty(); ++s) wait_s(1);
    EXPECT_EQ(g_seen.results, std::vector<int>{io_READ_ERR});
    EXPECT_EQ(g_seen.got, std::vector<std::string>{bytes(99, 7)});
  });
}

}  // namespace
