// The board link back-ends: the PARMRK decoding of a serial device, the
// socket link to a board emulator program (bytes both ways through the pump,
// receive flow control, a far end that goes away), the refusals at opening,
// and the printer sink appending to its file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/reset.h"
#include "kernel/ring.h"
#include "platform/boardlink.h"
#include "platform/failure.h"
#include "platform/clock.h"
#include "platform/pump.h"
#include "platform/serial.h"
#include "platform/settings.h"

namespace {

struct Got {
  std::vector<std::pair<int, int>> v;  // byte, error bits
};

void pump_until(const std::function<bool()>& done) {
  uint64_t t0 = plat::mono_ms();
  while (!done() && plat::mono_ms() - t0 < 10000) plat::pump_poll(), usleep(1000);
}

class Links : public ::testing::Test {
 protected:
  void SetUp() override {
    zuv_reset();
    char tmpl[] = "/tmp/zuv_links_XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override {
    zuv_reset();
    std::string cmd = "rm -rf " + dir_;
    (void)!system(cmd.c_str());
  }
  // A listening unix socket standing for a board emulator program.
  int listen_unix(const std::string& path) {
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(listen(s, 1), 0);
    return s;
  }
  // Port 2F8's link to a unix socket (ls), and the far end's side of it.
  std::unique_ptr<plat::BoardLink> open_unix_link(int& ls, int& peer) {
    std::string path = dir_ + "/board.sock";
    ls = listen_unix(path);
    plat::settings_set("port.2F8", "link", "unix:" + path);
    auto link = plat::open_board_link(0x2F8, plat::LinkParams{}, 8, 'T');
    if (link) peer = accept(ls, nullptr, nullptr);
    return link;
  }
  std::string dir_;
};

}  // namespace

TEST(Parmrk, MarkedBytesCarryTheirErrors) {
  struct { std::vector<int> in; std::vector<std::pair<int, int>> out; } cases[] = {
      {{0x41, 0x85}, {{0x41, 0}, {0x85, 0}}},
      {{0xFF, 0xFF}, {{0xFF, 0}}},                       // a real 0xFF
      {{0xFF, 0x00, 0x07}, {{0x07, plat::LINK_PARITY}}},  // 7 with a parity error
      {{0xFF, 0x00, 0x00}, {{0x00, plat::LINK_FRAMING}}}, // a break
      {{0x12, 0xFF, 0x00, 0x85, 0x13}, {{0x12, 0}, {0x85, plat::LINK_PARITY}, {0x13, 0}}},
  };
  for (auto& c : cases) {
    plat::ParmrkDecoder d;
    std::vector<std::pair<int, int>> got;
    for (int b : c.in) {
      uint8_t byte, err;
      if (d.feed(uint8_t(b), byte, err)) got.push_back({byte, err});
    }
    EXPECT_EQ(got, c.out);
  }
}

TEST_F(Links, SocketLinkCarriesBytesBothWaysAndHoldsInput) {
  int ls = -1, peer = -1;
  auto link = open_unix_link(ls, peer);
  ASSERT_NE(link, nullptr);
  ASSERT_GE(peer, 0);
  std::vector<std::pair<int, int>> got;
  link->on_byte = [&](uint8_t b, uint8_t e) { got.push_back({b, e}); };

  const uint8_t out[] = {0x85, 'A', 0x20};
  EXPECT_EQ(link->send(out, 3), 3u);
  char buf[16];
  EXPECT_EQ(read(peer, buf, sizeof buf), 3);
  EXPECT_EQ(std::string(buf, 3), "\x85" "A ");

  ASSERT_EQ(write(peer, "\x83\x07", 2), 2);
  pump_until([&] { return got.size() == 2; });
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0x83, 0}, {0x07, 0}}));

  // While input is held nothing is read; it all comes once released.
  link->set_rts(false);
  ASSERT_EQ(write(peer, "\x84\x0F", 2), 2);
  for (int i = 0; i < 20; ++i) plat::pump_poll(), usleep(1000);
  EXPECT_EQ(got.size(), 2u);
  link->set_rts(true);
  pump_until([&] { return got.size() == 4; });
  EXPECT_EQ(got.size(), 4u);

  // A far end that goes away: the link takes nothing more and says so once.
  close(peer);
  testing::internal::CaptureStderr();
  pump_until([&] { return link->send(out, 3) == 0; });
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("port 2F8"), std::string::npos);
  EXPECT_EQ(link->send(out, 3), 0u);
  close(ls);
}

// The input ring stands behind the link: a burst larger than the ring is
// read only as far as the ring may take it; the rest waits in the socket and
// comes, in order, as the ring is emptied.
TEST_F(Links, ABurstLargerThanTheRingWaitsInTheSocket) {
  int ls = -1, peer = -1;
  auto link = open_unix_link(ls, peer);
  ASSERT_NE(link, nullptr);
  ASSERT_GE(peer, 0);
  link->on_byte = [](uint8_t b, uint8_t) { rs_put_irq(make_siors(0, 0, b)); };

  constexpr int N = 20000;
  std::vector<uint8_t> burst(N);
  for (int i = 0; i < N; ++i) burst[size_t(i)] = uint8_t(i % 0x7F);
  ASSERT_EQ(write(peer, burst.data(), N), N);
  std::vector<uint8_t> got;
  for (int round = 0; round < 200 && got.size() < size_t(N); ++round) {
    for (int i = 0; i < 20; ++i) plat::pump_poll();
    EXPECT_LT(Q_READ_S, RSBUF_SIZE - 1);
    SIORS ev;
    while (ring_take(&ev)) got.push_back(ev.s);
  }
  EXPECT_EQ(got.size(), burst.size());
  EXPECT_TRUE(got == burst);
  close(peer);
  close(ls);
}

TEST_F(Links, TcpLinkReachesAnEmulatorProgram) {
  int ls = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(ls, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(ls, 1), 0);
  socklen_t al = sizeof a;
  getsockname(ls, reinterpret_cast<sockaddr*>(&a), &al);
  plat::settings_set("port.3E8", "link", "tcp:localhost:" + std::to_string(ntohs(a.sin_port)));
  auto link = plat::open_board_link(0x3E8, plat::LinkParams{}, 8, 'T');
  ASSERT_NE(link, nullptr);
  int peer = accept(ls, nullptr, nullptr);
  const uint8_t out[] = {'/'};
  EXPECT_EQ(link->send(out, 1), 1u);
  char c = 0;
  EXPECT_EQ(read(peer, &c, 1), 1);
  EXPECT_EQ(c, '/');
  close(peer);
  close(ls);
}

TEST_F(Links, SerialDeviceAtAnOddSpeedCarriesEveryByte) {
  // A pseudo-terminal stands for the serial device: the settings go through
  // termios2 (3600 baud, 8 bits, even parity, 2 stop bits, RTS/CTS) and a
  // 0xFF from the far end, doubled by the marking, arrives once.
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  plat::settings_set("port.3F8", "link", ptsname(master));
  plat::LinkParams lp;
  lp.baud = 3600;
  lp.data_bits = 8;
  lp.parity = 'E';
  lp.stop_bits = 2;
  lp.rtscts = true;
  auto link = plat::open_board_link(0x3F8, lp, 8, 'T');
  ASSERT_NE(link, nullptr);
  std::vector<std::pair<int, int>> got;
  link->on_byte = [&](uint8_t b, uint8_t e) { got.push_back({b, e}); };
  ASSERT_EQ(write(master, "\x85\xFF\x07", 3), 3);
  pump_until([&] { return got.size() == 3; });
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0x85, 0}, {0xFF, 0}, {0x07, 0}}));
  const uint8_t out[] = {0x86, 'C'};
  EXPECT_EQ(link->send(out, 2), 2u);
  char buf[8];
  EXPECT_EQ(read(master, buf, sizeof buf), 2);
  EXPECT_EQ(std::string(buf, 2), "\x86" "C");
  link.reset();
  close(master);
}

TEST_F(Links, OpeningRefusesWhatCannotWork) {
  // Each refusal notes which port, its link and why, for the start-up.
  struct Case {
    std::string link;
    bool handshake;
    const char* why;
  } cases[] = {
      {"tcp:127.0.0.1", false, "port 3F8 = tcp:127.0.0.1: expected tcp:HOST:PORT"},
      {"unix:" + dir_ + "/nobody", false, "/nobody: No such file or directory"},
      {"com1", false, "port 3F8 = com1: unknown link"},
      // An R port cannot get its per-byte handshake from a serial device.
      {"/dev/null", true, "port 3F8 = /dev/null: an R port"},
      // A file that is not a terminal is not a serial device.
      {"/dev/null", false, "port 3F8 = /dev/null: not a serial device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    plat::clear_failure_note();
    plat::settings_set("port.3F8", "link", c.link);
    plat::LinkParams p;
    p.handshake = c.handshake;
    EXPECT_EQ(plat::open_board_link(0x3F8, p, 8, 'T'), nullptr);
    EXPECT_NE(plat::failure_note().find(c.why), std::string::npos) << plat::failure_note();
  }
  plat::clear_failure_note();
}

TEST_F(Links, PrinterAppendsToItsFile) {
  std::string path = dir_ + "/lpt1.txt";
  std::ofstream(path) << "old\n";
  plat::settings_set("printer.LPT1", "path", path);
  auto p = plat::open_printer_link(1);
  ASSERT_NE(p, nullptr);
  for (char c : std::string("new\n")) EXPECT_EQ(p->put(uint8_t(c)), 1);
  p.reset();
  std::stringstream s;
  s << std::ifstream(path).rdbuf();
  EXPECT_EQ(s.str(), "old\nnew\n");
  plat::settings_set("printer.LPT2", "path", dir_ + "/no/such/dir/x");
  EXPECT_EQ(plat::open_printer_link(2), nullptr);
  EXPECT_NE(plat::failure_note().find("LPT2 = "), std::string::npos) << plat::failure_note();
  plat::clear_failure_note();
}
