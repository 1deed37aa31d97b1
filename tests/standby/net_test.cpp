// The network driver interface on the platform's datagram driver, two local
// nodes of one machine talking over loopback UDP: data frames with their
// sums and the 62-byte limit, a busy driver, datagrams from strangers and
// frames that do not check, and the binding of LAN lines to NCB, node and
// sector.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "boards/vobinf.h"
#include "kernel/reset.h"
#include "kernel/ring.h"
#include "platform/clock.h"
#include "platform/datagram.h"
#include "platform/le.h"
#include "platform/pump.h"
#include "platform/settings.h"
#include "run/run.h"
#include "standby/net.h"
#include "standby/standby.h"
#include "support/ports.h"
#include "support/slots.h"
#include "tables/desln.h"
#include "tables/directions.h"

namespace {

using namespace plat::net;

class Net : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::settings_clear();
    kernel_reset();
    plat::pump_reset();
    pa = zuvtest::free_tcp_ports(2);  // free for UDP as well, in practice
    pb = pa + 1;
    plat::settings_set("lan", "local1", "ALPHA 127.0.0.1:" + std::to_string(pa));
    plat::settings_set("lan", "local2", "BETA 127.0.0.1:" + std::to_string(pb));
    plat::settings_set("lan", "node1", "BETA 127.0.0.1:" + std::to_string(pb));
    plat::settings_set("lan", "node2", "ALPHA 127.0.0.1:" + std::to_string(pa));
    std::string why;
    ASSERT_TRUE(driver_start(&why)) << why;
    ASSERT_EQ(NetWorkStart(), 0);
    got.clear();
    driver_on_receive([this](int ncb, int node, const uint8_t* d, size_t n) {
      got.push_back({ncb, node, std::vector<uint8_t>(d, d + n)});
      net_receive(ncb, node, d, int(n));
    });
    NET_DROPPED = 0;
    isUnderDrvLAN = 1;
    rs_read_null();
    enableWriteToBufRead = TRUE;
  }
  void TearDown() override { zuv_reset(); }
  // Runs the pump until n datagrams have come in (or a second has passed).
  void wait_for(size_t n) {
    const uint64_t end = plat::mono_ms() + 1000;
    while (got.size() < n && plat::mono_ms() < end) plat::pump_wait();
  }
  struct Got {
    int ncb, node;
    std::vector<uint8_t> bytes;
  };
  std::vector<Got> got;
  int pa = 0, pb = 0;
};

TEST_F(Net, TheDriverBlockNamesTheNodes) {
  const uint8_t* info = GetDriverConf();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(le::get16(info + drv_off::QLNode), 2);
  EXPECT_EQ(le::get16(info + drv_off::QNode), 2);
  EXPECT_STREQ(reinterpret_cast<const char*>(info + drv_off::RNodeTabl), "BETA");
  EXPECT_EQ(GetNodeNum("BETA"), 0);
  EXPECT_EQ(GetNodeNum("ALPHA"), 1);
  EXPECT_EQ(GetNodeNum("ALPH"), -1);
  EXPECT_EQ(GetNCBNum("ALPHA"), 1);
  EXPECT_EQ(GetNCBNum("BETA"), 2);
  EXPECT_EQ(GetNCBNum("GAMMA"), 0);
  for (int ncb : {0, 255, 3}) EXPECT_EQ(isLocNCB(ncb, info), 0) << ncb;
  EXPECT_EQ(isLocNCB(2, info), 1);
  // The board service screens' LAN row names the driver's nodes.
  ASSERT_NE(VOBINFHOOK.lan_nodes, nullptr);
  char names[8][8] = {};
  ASSERT_EQ(VOBINFHOOK.lan_nodes(names, 8), 2);
  EXPECT_STREQ(names[0], "BETA");
  EXPECT_STREQ(names[1], "ALPHA");
  EXPECT_EQ(VOBINFHOOK.lan_nodes(names, 1), 1) << "at most max";
  // The announcement of start-up: a query for the nodes from each local one.
  wait_for(4);
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[0].bytes.size(), 17u);
  EXPECT_EQ(got[0].bytes[0], FRM_WHO);
}

TEST_F(Net, DataFramesCarryTheirSumAndAtMost62Bytes) {
  uint8_t out[4];
  const uint8_t two[2] = {1, 2};
  EXPECT_EQ(FormFrame(FRM_DATA, out, two, 2), 0xF8);
  EXPECT_EQ(out[0], 0xF5);
  EXPECT_EQ(out[3], 0xF8);
  wait_for(4);
  got.clear();
  std::vector<uint8_t> payload(62);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = uint8_t(i * 7);
  ASSERT_EQ(DatagramWriteNoWait(1, GetNodeNum("BETA"), payload.data(), 62, 1), 0);
  wait_for(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].ncb, 2);                 // taken by BETA's NCB
  EXPECT_EQ(got[0].node, GetNodeNum("ALPHA"));  // from ALPHA
  ASSERT_EQ(got[0].bytes.size(), 64u);
  unsigned sum = 0;
  for (size_t i = 0; i < 63; ++i) sum += got[0].bytes[i];
  EXPECT_EQ(got[0].bytes[63], uint8_t(sum));
  const uint32_t sent = driver_counts().sent;
  EXPECT_EQ(DatagramWriteNoWait(1, 0, payload.data(), 63, 1), NET_TOO_LONG);
  EXPECT_EQ(DatagramWriteNoWait(1, -1, payload.data(), 10, 1), NET_NO_NODE);
  EXPECT_EQ(DatagramWriteNoWait(9, 0, payload.data(), 10, 1), NET_NO_NODE);  // not a local NCB
  EXPECT_EQ(driver_counts().sent, sent);
  EXPECT_EQ(SendDatagramNoWaitNoFP(1, "BETA", payload.data(), 65), NET_TOO_LONG);
  EXPECT_EQ(SendDatagramNoWaitNoFP(8, "BETA", payload.data(), 5), NET_NOT_LOCAL);
  EXPECT_EQ(SendDatagramNoWaitNoFP(1, "NOBODY", payload.data(), 5), DRV_NO_NODE);
}

// Busy three times, then sent: three yields and 0. Busy without end: the
// send gives up with 8 after a bounded number of tries.
TEST_F(Net, ABusyDriverIsTriedAgainButNotForever) {
  int result[2] = {-1, -1};
  uint32_t busy[2] = {};
  int other_turns = 0;
  bool done = false;
  zuvtest::run_in_slots(6, {{0,
                             [&] {
                               const uint8_t p[3] = {1, 2, 3};
                               driver_busy(3);
                               result[0] = DatagramWriteNoWait(1, 0, p, 3, 0);
                               busy[0] = driver_counts().busy;
                               driver_busy(1000000);
                               result[1] = DatagramWriteNoWait(1, 0, p, 3, 0);
                               busy[1] = driver_counts().busy - busy[0];
                               driver_busy(0);
                               done = true;
                             }},
                            {1, [&] {
                               while (!done) {
                                 ++other_turns;
                                 zuvtest::pass_turn();
                               }
                             }}});
  EXPECT_EQ(result[0], 0);
  EXPECT_EQ(busy[0], 3u);
  EXPECT_EQ(result[1], NET_NO_NODE);
  EXPECT_EQ(busy[1], uint32_t(DTG_BUSY_MAX));
  EXPECT_GE(other_turns, 3);  // the others ran while the driver was busy
}

TEST_F(Net, StrangersAndFramesThatDoNotCheckAreDropped) {
  wait_for(4);
  got.clear();
  const uint32_t foreign = driver_counts().foreign;
  int s = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(uint16_t(pb));
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  const uint8_t f[6] = {0xF5, 1, 6, 0, 3, 0xFF};
  ASSERT_EQ(::sendto(s, f, sizeof f, 0, reinterpret_cast<sockaddr*>(&to), sizeof to), 6);
  ::close(s);
  const uint64_t end = plat::mono_ms() + 300;
  while (driver_counts().foreign == foreign && plat::mono_ms() < end) plat::pump_wait();
  EXPECT_EQ(driver_counts().foreign, foreign + 1);
  EXPECT_TRUE(got.empty());
  // From a known node: a wrong sum, too short, no binding.
  EXPECT_EQ(net_receive(2, 1, f, 6), 0);
  const uint8_t shortf[3] = {0xF5, 1, 0xF6};
  EXPECT_EQ(net_receive(2, 1, shortf, 3), 0);
  uint8_t good[8];
  const uint8_t packet[6] = {1, 6, 9, 4, 'O', 'K'};
  FormFrame(FRM_DATA, good, packet, 6);
  EXPECT_EQ(net_receive(2, 1, good, 8), 0);
  EXPECT_EQ(NET_DROPPED, 3u);
  const uint8_t who[17] = {FRM_WHO, 'A'};
  EXPECT_EQ(net_receive(2, 1, who, 17), 0);  // an announcement is not a packet
  EXPECT_EQ(NET_DROPPED, 3u);
}

// A LAN direction's line with a local block: bound at its start, its
// packets delivered to it as LAN events.
TEST_F(Net, LinesOfALanDirectionAreBoundAndGetTheirPackets) {
  std::vector<DESLN> lines(4);
  TABLIN = lines.data();
  QLINES = 2;
  QLINES_TOTAL = 4;
  STB_ROUTE np{};
  std::memcpy(np.ikspl_num, "BETA   ", 7);
  std::memcpy(np.adr, "ALPHA  two     ", 15);  // a blank ends the name
  np.media = 1;
  t_loc_lan loc{};
  DESLN& d = lines[1];
  d.num_line = 1;
  d.num_sect = 4;
  d.type_line = tln_LNI;
  d.loc_ln = &loc;
  P_LINE = 1;
  initLANdesc(&d, &np);
  EXPECT_EQ(loc.dsc.NCBNum, 2);
  EXPECT_EQ(loc.dsc.NSect, 4);
  EXPECT_EQ(loc.dsc.RNode, 1);
  EXPECT_EQ(ncb_line(2, 4, 1), 1);
  uint8_t good[8];
  const uint8_t packet[6] = {1, 6, 9, 4, 'O', 'K'};
  FormFrame(FRM_DATA, good, packet, 6);
  ASSERT_EQ(net_receive(2, 1, good, 8), 1);
  EXPECT_EQ(loc.sizeBufLAN, 6);
  EXPECT_EQ(std::memcmp(loc.BufLAN, packet, 6), 0);
  ASSERT_NE(READ_KYR, READ_KYW);
  EXPECT_EQ(RSBUF_READ[READ_KYR].sourc, EV_LANATT);
  EXPECT_EQ(RSBUF_READ[READ_KYR].line, 1);
  // The same binding again is refused, wherever the first one stands.
  t_loc_lan other{};
  lines[0] = d;
  lines[0].num_line = 0;
  lines[0].loc_ln = &other;
  P_LINE = 0;
  TABL_NCB[20] = TABL_NCB[0];
  TABL_NCB[0] = tNCB_LINE{};
  initLANdesc(&lines[0], &np);
  EXPECT_EQ(other.dsc.NCBNum, 0);
  EXPECT_EQ(other.dsc.RNode, -1);
  // Taking a binding out that is not there changes nothing; the real one goes.
  delNCB_PLINE(2, 1, 5);
  EXPECT_EQ(ncb_line(2, 4, 1), 1);
  delNCB_PLINE(2, 1, 4);
  EXPECT_EQ(ncb_line(2, 4, 1), -1);
  // A full table binds no more.
  for (tNCB_LINE& e : TABL_NCB) e = tNCB_LINE{1, 99, 0, 0};
  EXPECT_EQ(addNCB_PLINE("BETA", "ALPHA", 4), 0);
  for (tNCB_LINE& e : TABL_NCB) e = tNCB_LINE{};
  // Outside driver mode nothing is bound and nothing is announced.
  isUnderDrvLAN = 0;
  const uint32_t sent = driver_counts().sent;
  t_loc_lan third{};
  third.dsc.NCBNum = 7;
  lines[0].loc_ln = &third;
  initLANdesc(&lines[0], &np);
  EXPECT_EQ(third.dsc.NCBNum, 0);
  EXPECT_EQ(third.dsc.RNode, -1);
  EXPECT_EQ(third.dsc.NSect, 4);
  EXPECT_EQ(driver_counts().sent, sent);
}

}  // namespace
