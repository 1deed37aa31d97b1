// The far ends of the emulated board's channels on TCP: a connect is a call,
// a disconnect a clear; raw mode passes 5-bit codes and line signals both
// ways, teleprinter mode converts UTF-8 text to and from the 5-bit code.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "board_centre.h"
#include "lines/rsl.h"
#include "platform/failure.h"
#include "support/centre.h"
#include "support/ports.h"

namespace {

using zuvtest::dial;

// Pumps until the ring has given `n` events of the channel.
std::vector<uint8_t> channel_input(int port, int channel, size_t n) {
  std::vector<uint8_t> got;
  pump_until([&] {
    SIORS ev;
    while (rs_read(&ev))
      if (ev.sourc == unsigned(port) && ev.line == unsigned(channel) && ev.s != '{')
        got.push_back(ev.s);
    return got.size() >= n;
  });
  return got;
}

// Pumps until the far end has received `n` bytes.
std::string far_output(int fd, size_t n) {
  std::string got;
  pump_until([&] {
    char buf[64];
    ssize_t r = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (r > 0) got.append(buf, size_t(r));
    return got.size() >= n;
  });
  return got;
}

}  // namespace

class FarEnd : public BoardCentre {
 protected:
  void begin(const char* mode) {
    base = zuvtest::free_tcp_ports(32);
    plat::settings_set("emulator.3F8", "port_base", std::to_string(base));
    plat::settings_set("emulator.3F8", "far", mode);
    start();
    load(0);
    ASSERT_EQ(start_work(0), 1);
    READ_KYR = READ_KYW = 0;
    Q_READ_S = 0;
  }
  int base = 0;
};

TEST_F(FarEnd, RawFarEndCarriesCodesAndLineSignals) {
  begin("raw");
  int fd = dial(base + 2);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(channel_input(0, 2, 1), std::vector<uint8_t>{'K'});  // the call

  const uint8_t in[] = {7, 12, 0x44};
  ASSERT_EQ(send(fd, in, sizeof in, 0), ssize_t(sizeof in));
  EXPECT_EQ(channel_input(0, 2, 3), (std::vector<uint8_t>{7, 12, 0x44}));

  for (uint8_t c : {uint8_t(15), uint8_t(0x4A), uint8_t(0x20)}) disprs_zap_buf(0, 2, c);
  EXPECT_EQ(far_output(fd, 2), std::string("\x0F\x4A"));  // the mark stays on the board

  close(fd);
  EXPECT_EQ(channel_input(0, 2, 1), std::vector<uint8_t>{'J'});  // the clear
}

TEST_F(FarEnd, TeleprinterFarEndTypesText) {
  begin("tty");
  int fd = dial(base + 1);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(channel_input(0, 1, 1), std::vector<uint8_t>{'K'});

  std::string text = "Я1\nЯ#1";
  ASSERT_EQ(send(fd, text.data(), text.size(), 0), ssize_t(text.size()));
  // Russian shift and Я, figures shift and 1, CR LF; the answer-back key
  // always with its figures shift.
  EXPECT_EQ(channel_input(0, 1, 11), (std::vector<uint8_t>{31, 2, 4, 2, 29, 23, 31, 2, 4, 13, 2}));

  for (uint8_t c : {uint8_t(31), uint8_t(5), uint8_t(0), uint8_t(7), uint8_t(23)})
    disprs_zap_buf(0, 1, c);
  EXPECT_EQ(far_output(fd, 4), "ЙA\n");
  close(fd);
}

// A read may end inside a UTF-8 character (a terminal, a slow link): the
// character's beginning waits for the rest, and the office's letter
// arrives whole, never as two unknown characters.
TEST_F(FarEnd, ATeleprinterCharacterSplitAcrossReadsArrivesWhole) {
  begin("tty");
  int whole = dial(base + 1);
  ASSERT_GE(whole, 0);
  ASSERT_EQ(channel_input(0, 1, 1), std::vector<uint8_t>{'K'});
  int split = dial(base + 2);
  ASSERT_GE(split, 0);
  ASSERT_EQ(channel_input(0, 2, 1), std::vector<uint8_t>{'K'});
  const std::string text = "ЖЁЛ";
  ASSERT_EQ(send(whole, text.data(), text.size(), 0), ssize_t(text.size()));
  const std::vector<uint8_t> want = channel_input(0, 1, 4);  // the Russian shift and three letters
  ASSERT_EQ(want.size(), 4u);
  // Each piece is read on its own: the next goes once the board has pumped
  // a while, cutting the first and the last letter.
  for (const std::string& piece : {text.substr(0, 1), text.substr(1, 4), text.substr(5)}) {
    ASSERT_EQ(send(split, piece.data(), piece.size(), 0), ssize_t(piece.size()));
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
    pump_until([&] { return std::chrono::steady_clock::now() > until; });
  }
  EXPECT_EQ(channel_input(0, 2, 4), want);
  close(whole);
  close(split);
}

// A far end that has gone holds its line in clear as a cut line does: the
// clear comes again every second until a far end connects again.
TEST_F(FarEnd, AFarEndThatHasGoneHoldsItsLineInClear) {
  begin("raw");
  int fd = dial(base + 3);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(channel_input(0, 3, 1), std::vector<uint8_t>{'K'});
  close(fd);
  ASSERT_EQ(channel_input(0, 3, 1), std::vector<uint8_t>{'J'});
  proc_pause(5500);
  EXPECT_EQ(channel_input(0, 3, 5), std::vector<uint8_t>(5, 'J')) << "for five seconds and more";
  fd = dial(base + 3);
  ASSERT_GE(fd, 0);
  std::vector<uint8_t> got = channel_input(0, 3, 1);
  while (!got.empty() && got.front() == 'J') got.erase(got.begin());  // sent before the call came
  if (got.empty()) got = channel_input(0, 3, 1);
  ASSERT_EQ(got, std::vector<uint8_t>{'K'});
  proc_pause(3000);
  SIORS ev;
  int clears = 0;
  while (rs_read(&ev))
    if (ev.sourc == 0 && ev.line == 3 && ev.s == 'J') ++clears;
  EXPECT_EQ(clears, 0) << "the far end is back";
  close(fd);
}

// A far end that cannot listen (its port is held) is kept for the start-up
// to show, with its line, address and the system's reason; the board works
// without it.
TEST_F(FarEnd, AFarEndThatCannotListenIsKeptForTheStartUp) {
  base = zuvtest::free_tcp_ports(32);
  int held = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(base + 3));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(held, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(held, 1), 0);
  plat::settings_set("emulator", "port_base", std::to_string(base));
  start();
  const std::vector<plat::emu::FarFault> faults = plat::emu::far_faults();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].line, 3);
  EXPECT_EQ(faults[0].io, IO_M);
  EXPECT_EQ(faults[0].channel, 3);
  EXPECT_EQ(faults[0].where, "127.0.0.1:" + std::to_string(base + 3));
  EXPECT_EQ(faults[0].why, "Address already in use");
  close(held);
}

// A far-end setting of a channel the board does not have refuses the
// board, and so the start, naming the setting and the board's channels.
TEST_F(FarEnd, AFarEndSettingOfAChannelTheBoardHasNotRefusesTheBoard) {
  struct Case {
    unsigned io;
    int channels;
    const char* key;
    const char* value;
    const char* said;  // empty: the settings fit
  } cases[] = {
      {IO_M, 8, "far.8", "raw", "[emulator.3F8] far.8: the board has channels 0-7"},
      {IO_R, 4, "connect.99", "127.0.0.1:1", "[emulator.2F8] connect.99: the board has channels 0-3"},
      {IO_M, 8, "far.7", "raw", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const char* section = c.io == IO_M ? "emulator.3F8" : "emulator.2F8";
    plat::settings_set(section, c.key, c.value);
    EXPECT_EQ(plat::emu::far_settings_fault(c.io, c.channels), c.said);
    plat::settings_set(section, c.key, "");  // not set
  }
  plat::settings_set("emulator.2F8", "connect.99", "");
  plat::settings_set("emulator.3F8", "far.7", "");
  plat::settings_set("emulator.3F8", "far.8", "raw");
  plat::clear_failure_note();
  EXPECT_EQ(prgrs_start("C:\\CONFRS"), 0);
  EXPECT_EQ(plat::failure_note(), std::string("port 3F8 = emulator: ") + cases[0].said);
}

// An outgoing link whose partner is not yet listening can meet itself (the
// host hands the call the very port it calls): such a connection is no
// partner; it is closed and the call made again until the partner answers.
TEST_F(FarEnd, AnOutgoingCallThatMeetsItselfIsMadeAgain) {
  const int port = zuvtest::free_tcp_ports(1);
  plat::settings_set("emulator.3F8", "connect.1", "127.0.0.1:" + std::to_string(port));
  start();  // nobody listens: the call is made again in 5 s
  load(0);
  ASSERT_EQ(start_work(0), 1);
  READ_KYR = READ_KYW = 0;
  Q_READ_S = 0;
  plat::emu::faults(bm).self_call = 1;
  for (int k = 0; k < 20 && plat::emu::faults(bm).self_call > 0; ++k)
    proc_pause(500);  // the call made again, from the port it calls
  ASSERT_EQ(plat::emu::faults(bm).self_call, 0);
  int partner = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  int one = 1;
  setsockopt(partner, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(partner, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << "the port is free again";
  ASSERT_EQ(listen(partner, 1), 0);
  proc_pause(5500);
  int fd = -1;
  pump_until([&] { return (fd = accept4(partner, nullptr, nullptr, SOCK_NONBLOCK)) >= 0; });
  ASSERT_GE(fd, 0) << "the partner is called";
  for (uint8_t c : {uint8_t(7), uint8_t(12)}) disprs_zap_buf(0, 1, c);
  EXPECT_EQ(far_output(fd, 2), std::string("\x07\x0C"));
  close(fd);
  close(partner);
}

// Two boards linked line to line: channel 1 of 3F8 calls channel 1 of 2F8,
// as two centres would be linked.
TEST_F(FarEnd, ChannelCallsAnotherEmulatorsChannel) {
  base = zuvtest::free_tcp_ports(32);
  plat::settings_set("emulator.2F8", "port_base", std::to_string(base));
  plat::settings_set("emulator.2F8", "far", "raw");
  plat::settings_set("emulator.3F8", "far", "raw");
  plat::settings_set("emulator.3F8", "connect.1", "127.0.0.1:" + std::to_string(base + 1));
  start();  // 3F8 comes first: its call fails and is made again in 5 s
  load(0);
  load(1);
  ASSERT_EQ(start_work(0), 1);
  ASSERT_EQ(start_work(1), 1);
  READ_KYR = READ_KYW = 0;
  Q_READ_S = 0;
  proc_pause(5500);
  std::vector<uint8_t> calls;
  pump_until([&] {
    SIORS ev;
    while (rs_read(&ev))
      if (ev.line == 1 && ev.s == 'K') calls.push_back(uint8_t(ev.sourc));
    return calls.size() >= 2;
  });
  std::sort(calls.begin(), calls.end());
  EXPECT_EQ(calls, (std::vector<uint8_t>{0, 1}));  // a call on both sides

  for (uint8_t c : {uint8_t(7), uint8_t(12), uint8_t(0x4A)}) disprs_zap_buf(0, 1, c);
  EXPECT_EQ(channel_input(1, 1, 3), (std::vector<uint8_t>{7, 12, 0x4A}));
}

// The demo centre with [emulator] port_base: every one of its 24 lines on
// two boards has a far end of its own, line n at port_base + n (the second
// board's channels no longer collide with the first board's); a board's own
// port_base still places that board alone.
TEST(FarEndPorts, EachLineOfTheCentreHasItsOwnPort) {
  struct Case {
    const char* what;
    bool own_base;    // [emulator.2F8] port_base set for the second board
    int first_of_2f8;  // where the second board's channel 0 listens, from the base
  } cases[] = {{"one base for the centre", false, 16}, {"the second board placed by its own base", true, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int base = zuvtest::free_tcp_ports(48);
    zuvtest::CentreOptions o = zuvtest::demo_centre();
    o.env.push_back({"ZUV_EMULATOR_PORT_BASE", std::to_string(base)});
    if (c.own_base) o.env.push_back({"ZUV_EMULATOR_2F8_PORT_BASE", std::to_string(base + 40)});
    // The centre runs until the probe has tried every port of the run.
    char tmpl[] = "/tmp/zuv_probe_XXXXXX";
    const std::string probed = std::string(mkdtemp(tmpl)) + "/probed";
    o.stop_when = [probed] { return std::filesystem::exists(probed); };
    std::vector<int> listening;
    std::thread probe([&] {
      // Wait for the second board's last far end, then try every port of the run.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      for (int fd = -1; fd < 0 && std::chrono::steady_clock::now() < until;) {
        if ((fd = dial(base + c.first_of_2f8 + 7)) >= 0)
          close(fd);
        else
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      for (int p = 0; p < 48; ++p) {
        int fd = dial(base + p);
        if (fd < 0) continue;
        listening.push_back(p);
        close(fd);
      }
      std::ofstream{probed};
    });
    zuvtest::CentreResult r = zuvtest::run_centre(o);
    probe.join();
    std::filesystem::remove_all(std::filesystem::path(probed).parent_path());
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<int> want;
    for (int n = 0; n < 16; ++n) want.push_back(n);                        // board 3F8, lines 0-15
    for (int ch = 0; ch < 8; ++ch) want.push_back(c.first_of_2f8 + ch);  // board 2F8, lines 16-23
    EXPECT_EQ(listening, want) << r.output;
  }
}
