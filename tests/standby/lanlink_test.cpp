// The LAN telegram link of a centre on the simulated clock, its network
// driver on loopback UDP: a sending line (line 0, sector 1) and a receiving
// line (line 1, sector 2) of the local node ALPHA, both bound to the node
// BETA, which is the test's own socket speaking the link's packets; a third
// socket, no node of the centre's, plays a stranger.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/datagram.h"
#include "platform/le.h"
#include "run/run.h"
#include "standby/net.h"
#include "standby/standby.h"
#include "store/queues.h"
#include "store/store.h"
#include "support/line_centre.h"
#include "tables/desln.h"
#include "tables/directions.h"

namespace {

using Packet = std::vector<uint8_t>;
constexpr int LNO = 0, LNI = 1, LAN_LINE = 2, OUT_NAPR = 80, OFFICE_NAPR = 30;

std::string lan_napr() {
  return LineCentre::napr_head("ЦЕНТР В СЕТИ") +
         "N080 LAN ZUV_T  LNO ALPHA  M 000 000 (11111) 0 BETA\nЦ100 1 10\n"
         "L000/050 001 0 B 00000000000000000 0 0 00 00 0\nI200\nE;\n"
         "N081 LAN ZUV_T  LNI ALPHA  M 000 000 (11111) 0 BETA\nЦ100 1 10\n"
         "L001/050 002 0 B 00000000000000000 0 0 00 00 0\nE;\n"
         "N082 LAN ZUV_T  ODP ALPHA  M 000 000 (11111) 0 BETA\nЦ100 1 10\n"
         "L002/050 003 0 B 00000000000000000 0 0 00 00 0\nE;\n"
         "N030 NOP ZUV_T  ODP 123456 M 000 000 (11111) 0 ОТДЕЛЕНИЕ\n"
         "L004/050 003 0 B 00000000000000000 0 0 00 00 0\nZ123250\nE;\n";
}

// A UDP socket on loopback that sends and takes data frames.
struct Node {
  int fd = -1;
  int port = 0;
  explicit Node(int p) : port(p) {
    fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(p));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  }
  ~Node() { close(fd); }
  void send_to(int to, const Packet& p) const {
    std::vector<uint8_t> f(p.size() + 2);
    FormFrame(FRM_DATA, f.data(), p.data(), int(p.size()));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(to));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sendto(fd, f.data(), f.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  // The packets of the data frames that came (announcements left out).
  std::vector<Packet> take() const {
    std::vector<Packet> v;
    uint8_t b[128];
    for (ssize_t n; (n = recv(fd, b, sizeof b, 0)) > 0;)
      if (b[0] == FRM_DATA && n >= 2) v.emplace_back(b + 1, b + n - 1);
    return v;
  }
};

Packet hdr_packet(uint8_t ndtg, uint8_t sect, int32_t index_to, int size, int prt = 3, int net = 0, int yw = 0) {
  Packet p = {1, 2, ndtg, sect};
  p.resize(4 + 22);
  le::put16(&p[4], uint16_t(prt));
  le::put16(&p[6], 4);  // category
  le::put16(&p[10], uint16_t(net));
  le::put32(&p[12], uint32_t(index_to));
  le::put16(&p[20], uint16_t(yw));
  le::put16(&p[22], uint16_t(size));
  le::put16(&p[24], uint16_t(size));
  return p;
}
Packet text_packet(uint8_t cmd, uint8_t ndtg, uint8_t sect, const std::string& t) {
  Packet p = {1, cmd, ndtg, sect};
  p.insert(p.end(), t.begin(), t.end());
  return p;
}
Packet ack(uint8_t ndtg, uint8_t sect) { return {3, 6, ndtg, sect}; }

class LanLink : public LineCentre {
 protected:
  void SetUp() override {
    SetUpCentre(lan_napr());
    if (HasFatalFailure()) return;
    const int ports = zuvtest::free_tcp_ports(3);
    alpha = ports, beta = ports + 1, stranger = ports + 2;
    plat::settings_set("lan", "local1", "ALPHA 127.0.0.1:" + std::to_string(alpha));
    plat::settings_set("lan", "node1", "BETA 127.0.0.1:" + std::to_string(beta));
    std::string why;
    ASSERT_TRUE(plat::net::driver_start(&why)) << why;
    ASSERT_EQ(NetWorkStart(), 0);
    isUnderDrvLAN = 1;
    ASSERT_EQ(TABLIN[LNO].type_line, tln_LNO);
    ASSERT_EQ(TABLIN[LNI].type_line, tln_LNI);
    for (int l : {LNO, LNI}) TABLIN[l].p_emulat = 0;
  }
  void TearDown() override {
    isUnderDrvLAN = 0;
    LineCentre::TearDown();
  }
  static void queue(const std::string& text, int32_t ind = 200101) {
    t_pascom p = tln(ind, 3, 4, uint16_t(text.size()));
    ASSERT_EQ(c_creat(&p, text.data()), 1);
  }
  // The texts stored for the office, oldest first.
  std::vector<std::string> office() const {
    std::vector<std::string> v;
    for (uint32_t s : waiting(OFFICE_NAPR)) v.push_back(stored_text(s));
    return v;
  }
  int alpha = 0, beta = 0, stranger = 0;
};

// A text goes as a header (26 bytes, the priority, category, network,
// destination and size in it), text packets of 58 bytes and an EOF with
// the rest, each sent once the one before is acknowledged; a stale ACK is
// not taken for the awaited one. The telegram leaves the store when its
// EOF is acknowledged.
TEST_F(LanLink, SendsHeaderTextAndEofEachOnItsAck) {
  struct Case {
    int size;
    std::vector<int> text_packets;  // their text bytes; the last is the EOF
  };
  const Case cases[] = {{58, {58}}, {59, {58, 1}}, {130, {58, 58, 14}}};
  std::vector<std::vector<Packet>> heard;
  std::vector<size_t> left;
  run({{LNO, BrumLANOut}, {LNI, BrumLANInp}}, [&] {
    Node peer(beta);
    wait_s(1.5);  // the lines have started
    peer.take();
    for (const Case& c : cases) {
      std::string text;
      for (int k = 0; k < c.size; ++k) text += char('A' + k % 26);
      queue(text);
      std::vector<Packet> got;
      for (int k = 0; k < 40 && (got.empty() || got.back()[1] != 5); ++k) {
        wait_s(0.1);
        for (const Packet& p : peer.take()) {
          got.push_back(p);
          peer.send_to(alpha, ack(uint8_t(p[2] - 1), 1));  // stale: ignored
          peer.send_to(alpha, ack(p[2], 1));
        }
      }
      wait_s(0.5);
      heard.push_back(got);
      left.push_back(waiting(OUT_NAPR).size());
    }
  });
  ASSERT_EQ(heard.size(), 3u);
  uint8_t next = 0;
  for (size_t c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    const std::vector<Packet>& g = heard[c];
    ASSERT_EQ(g.size(), cases[c].text_packets.size() + 1);
    EXPECT_EQ(g[0].size(), 26u);
    EXPECT_EQ(g[0][0], 1);
    EXPECT_EQ(g[0][1], 2);  // header
    EXPECT_EQ(g[0][3], 1);  // the sending line's sector
    EXPECT_EQ(le::get16(&g[0][4]), 3);
    EXPECT_EQ(le::get16(&g[0][6]), 4);
    EXPECT_EQ(le::get32(&g[0][12]), 200101u);
    EXPECT_EQ(le::get16(&g[0][22]), cases[c].size);
    for (size_t k = 0; k < g.size(); ++k) EXPECT_EQ(g[k][2], uint8_t(next + k)) << "packet " << k;
    next = uint8_t(next + g.size());
    for (size_t k = 1; k < g.size(); ++k) {
      EXPECT_EQ(g[k][1], k + 1 == g.size() ? 5 : 3);
      EXPECT_EQ(int(g[k].size()) - 4, cases[c].text_packets[k - 1]);
    }
    EXPECT_EQ(left[c], 0u);
  }
  EXPECT_EQ(TABLIN[LNO].count_tr, 3);
}

// A NAK or no answer within the time-out gives the telegram back to the
// store, which sends it again; the packet numbers go on after 255 with 0.
TEST_F(LanLink, NakAndTimeOutGiveTheTelegramBackAndNumbersWrap) {
  std::vector<Packet> after_nak, after_silence, wrap;
  run({{LNO, BrumLANOut}, {LNI, BrumLANInp}}, [&] {
    Node peer(beta);
    wait_s(1.5);  // the lines have started
    peer.take();
    static_cast<t_loc_lan*>(TABLIN[LNO].loc_ln)->NPACK = 254;
    queue(std::string(70, 'X'));
    wait_s(0.3);
    std::vector<Packet> h = peer.take();
    ASSERT_EQ(h.size(), 1u);
    peer.send_to(alpha, Packet{3, 7, h[0][2], 1, 7});  // NAK, unknown index
    auto next = [&] {
      std::vector<Packet> got;
      for (int k = 0; k < 300 && got.empty(); ++k) {  // steps of a tick or two
        wait_s(0.1);
        got = peer.take();
      }
      return got;
    };
    after_nak = next();      // sent again, and left unanswered
    after_silence = next();  // sent again after the time-out
    if (after_silence.empty()) return;
    peer.send_to(alpha, ack(after_silence[0][2], 1));
    for (int k = 0; k < 40; ++k) {
      wait_s(0.1);
      for (const Packet& p : peer.take()) {
        wrap.push_back(p);
        peer.send_to(alpha, ack(p[2], 1));
      }
    }
  });
  ASSERT_EQ(after_nak.size(), 1u);
  EXPECT_EQ(after_nak[0][1], 2);
  EXPECT_EQ(after_nak[0][2], 255) << "the NAK's number is passed";
  ASSERT_EQ(after_silence.size(), 1u);
  EXPECT_EQ(after_silence[0][1], 2);
  EXPECT_EQ(after_silence[0][2], 255) << "the time-out leaves the number";
  ASSERT_EQ(wrap.size(), 2u);
  EXPECT_EQ(wrap[0][2], 0);
  EXPECT_EQ(wrap[1][2], 1);
  EXPECT_EQ(wrap[1][1], 5);
  EXPECT_EQ(waiting(OUT_NAPR).size(), 0u);
}

// The receiving line: a header it can take is acknowledged, the text
// packets are gathered and the EOF stores the telegram for its index;
// numbers run on across 255 to 0; a wrong number, a bad header and a
// repeated text packet are refused with a NAK and their code; a packet
// from a stranger, or from the node for another sector, is never taken;
// and a telegram sent again because its EOF's ACK was lost is stored once.
TEST_F(LanLink, ReceivesTelegramsAndRefusesWhatItMayNot) {
  std::vector<std::vector<Packet>> answers;
  std::vector<size_t> stored;
  std::vector<Packet> from_stranger;
  run({{LNO, BrumLANOut}, {LNI, BrumLANInp}}, [&] {
    Node peer(beta), other(stranger);
    wait_s(1.5);  // the lines have started
    peer.take();
    const std::string a(58, 'A'), b = "BBBB";
    auto exchange = [&](const std::vector<Packet>& ps, Node& from) {
      std::vector<Packet> got;
      for (const Packet& p : ps) {
        from.send_to(alpha, p);
        wait_s(0.2);
        for (const Packet& r : peer.take()) got.push_back(r);
      }
      answers.push_back(got);
      stored.push_back(office().size());
    };
    // 0: a telegram across 255 -> 0.
    exchange({hdr_packet(254, 2, 123250, 62), text_packet(3, 255, 2, a), text_packet(5, 0, 2, b)}, peer);
    // 1: a wrong number in the text.
    exchange({hdr_packet(10, 2, 123250, 62), text_packet(3, 12, 2, a)}, peer);
    // 2: a bad priority, then an unknown index, then a network refused.
    exchange({hdr_packet(20, 2, 123250, 4, 7), hdr_packet(21, 2, 999999, 4), hdr_packet(22, 2, 123250, 4, 3, 2)},
             peer);
    // 3: a repeated text packet: NAK, and the reception begins again.
    exchange({hdr_packet(30, 2, 123250, 62), text_packet(3, 31, 2, a), text_packet(3, 31, 2, a)}, peer);
    // 4: from the stranger, and from the node for a sector of no line.
    exchange({hdr_packet(40, 2, 123250, 4)}, other);
    from_stranger = answers.back();
    exchange({hdr_packet(41, 9, 123250, 4)}, peer);
    // 5: a telegram whose EOF's ACK is lost comes again under the EOF's
    // number: acknowledged and not stored twice; the next one is stored.
    exchange({hdr_packet(50, 2, 123250, 4), text_packet(5, 51, 2, "ONCE")}, peer);
    exchange({hdr_packet(51, 2, 123250, 4), text_packet(5, 52, 2, "ONCE")}, peer);
    exchange({hdr_packet(53, 2, 123250, 4), text_packet(5, 54, 2, "ONCE")}, peer);
  });
  ASSERT_EQ(answers.size(), 9u);
  auto codes = [](const std::vector<Packet>& ps) {
    std::string s;
    for (const Packet& p : ps) {
      s += p[1] == 6 ? "A" : p[1] == 7 ? "N" : "?";
      s += std::to_string(p[2]);
      if (p[1] == 7 && p.size() > 4) s += ":" + std::to_string(p[4]);
      s += " ";
    }
    return s;
  };
  EXPECT_EQ(codes(answers[0]), "A254 A255 A0 ");
  EXPECT_EQ(stored[0], 1u);
  EXPECT_EQ(codes(answers[1]), "A10 N12:2 ");
  EXPECT_EQ(codes(answers[2]), "N20:4 N21:7 N22:6 ");
  EXPECT_EQ(codes(answers[3]), "A30 A31 N31:2 ");
  EXPECT_EQ(codes(answers[4]), "");
  EXPECT_EQ(codes(answers[5]), "");
  EXPECT_EQ(stored[5], 1u);
  EXPECT_EQ(codes(answers[6]), "A50 A51 ");
  EXPECT_EQ(codes(answers[7]), "A51 A52 ");
  EXPECT_EQ(stored[7], 2u) << "the repeat is not stored again";
  EXPECT_EQ(codes(answers[8]), "A53 A54 ");
  EXPECT_EQ(stored[8], 3u);
  const std::vector<std::string> texts = office();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], std::string(58, 'A') + "BBBB");
  EXPECT_EQ(texts[1], "ONCE");
}

// A telegram whose header asks for a notice gets its notice of reception,
// sent to the notification direction (here the office's); one that does
// not ask gets none.
TEST_F(LanLink, ATelegramAskingForANoticeGetsItsNoticeOfReception) {
  const int32_t was = ROUTE_YB;
  ROUTE_YB = 123250;
  const std::string plain = "ЗЦЗЦ 001\r\nМОСКВА=БЕЗ=ПОДПИСЬ"_866, asked = "ЗЦЗЦ 002\r\nМОСКВА=ТЕКСТ=ПОДПИСЬ"_866;
  run({{LNO, BrumLANOut}, {LNI, BrumLANInp}}, [&] {
    Node peer(beta);
    wait_s(1.5);
    for (const Packet& p : {hdr_packet(1, 2, 123250, int(plain.size())), text_packet(5, 2, 2, plain),
                            hdr_packet(3, 2, 123250, int(asked.size()), 3, 0, 1), text_packet(5, 4, 2, asked)}) {
      peer.send_to(alpha, p);
      wait_s(0.2);
    }
  });
  ROUTE_YB = was;
  const std::vector<std::string> texts = office();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], plain);
  EXPECT_EQ(texts[1], asked);
  const std::string notice = cp866::to_utf8(texts[2]);
  EXPECT_EQ(notice.rfind("СООБЩЕНИЕ ОБ УВЕДОМЛЕНИИ", 0), 0u) << notice;
  EXPECT_NE(notice.find("Ц 002\r\nМОСКВА=ТЕКСТ\r\n"), std::string::npos) << notice;
}

}  // namespace

namespace {

// A line of a LAN direction other than the link's (line 2, sector 3, bound
// to BETA): it binds itself as an office line does and keeps the codes it
// receives.
std::vector<uint8_t> g_received;
void lan_line_body() {
  init_loc(sizeof(loc_dsc));
  proc_wait_start_zuv();
  DESLN& d = TABLIN[P_LINE];
  initLANdesc(&d, d.snp);
  d.p_emulat = 0;
  for (;;) {
    get_rs_p();
    if (ACT_PROC.sourc == EV_LINE && ACT_PROC.line == P_LINE && ACT_PROC.s != CODE_READY)
      g_received.push_back(ACT_PROC.s);
  }
}

// Its output leaves as text packets (Type 1, c_DATA_noFP, the program-wide
// number, its sector) with the characters as they are: a character alone,
// a text in its portions of 16 (each answered at once, so the next goes),
// at most 58 characters to a packet. Text packets from the node for its
// sector come in as its received characters; other packets are dropped.
TEST_F(LanLink, ALanCarriedLineSendsAndReceivesItsCharactersAsPackets) {
  std::vector<Packet> got;
  g_received.clear();
  uint32_t dropped = 0;
  int sent_long = 0;
  run({{LAN_LINE, lan_line_body}}, [&] {
    Node peer(beta);
    wait_s(1.5);  // the line has started and bound itself
    peer.take();
    ASSERT_EQ(isLANLine(LAN_LINE), 1);
    ASSERT_EQ(put_rs_s(LAN_LINE, uint8_t('Z')), 1);
    ASSERT_EQ(put_rs_t(LAN_LINE, "ПРИВЕТ 0123456789 ABCDEFGHIJKLMNOP"_866), 1);
    wait_s(0.5);
    sent_long = SendPacket(LAN_LINE, reinterpret_cast<const uint8_t*>(std::string(130, 'Q').data()), 130);
    wait_s(0.3);
    got = peer.take();
    const uint32_t before = NET_DROPPED;
    peer.send_to(alpha, text_packet(4, 9, 3, "HI"));
    peer.send_to(alpha, text_packet(3, 10, 3, "!"));
    peer.send_to(alpha, {3, 6, 11, 3});                 // an answer: no text
    peer.send_to(alpha, text_packet(4, 12, 7, "NO"));  // a sector of no line
    wait_s(0.5);
    dropped = NET_DROPPED - before;
  });
  EXPECT_EQ(sent_long, 1);
  const std::string text = "ПРИВЕТ 0123456789 ABCDEFGHIJKLMNOP"_866;
  const std::vector<Packet> want = {
      {1, 4, 0, 3, 'Z'},
      [&] { Packet p = {1, 4, 1, 3}; p.insert(p.end(), text.begin(), text.begin() + 16); return p; }(),
      [&] { Packet p = {1, 4, 2, 3}; p.insert(p.end(), text.begin() + 16, text.begin() + 32); return p; }(),
      [&] { Packet p = {1, 4, 3, 3}; p.insert(p.end(), text.begin() + 32, text.end()); return p; }(),
      text_packet(4, 4, 3, std::string(58, 'Q')),
      text_packet(4, 5, 3, std::string(58, 'Q')),
      text_packet(4, 6, 3, std::string(14, 'Q')),
  };
  EXPECT_EQ(got, want);
  EXPECT_EQ(std::string(g_received.begin(), g_received.end()), "HI!");
  EXPECT_EQ(dropped, 2u);
}

// Two lines bound to each other's node and sector talk: what one sends
// arrives as the other's received characters. The peer socket hands the
// centre's own frames back to it, so the line is its own partner.
TEST_F(LanLink, ACharacterSentOnALanLineArrivesOnItsPartner) {
  g_received.clear();
  run({{LAN_LINE, lan_line_body}}, [&] {
    Node peer(beta);
    wait_s(1.5);
    peer.take();
    put_rs_s(LAN_LINE, uint8_t('K'));
    put_rs_t(LAN_LINE, "ЗДРАВСТВУЙТЕ"_866);
    wait_s(0.3);
    for (const Packet& p : peer.take()) peer.send_to(alpha, p);
    wait_s(0.3);
  });
  EXPECT_EQ(std::string(g_received.begin(), g_received.end()), "K" + std::string("ЗДРАВСТВУЙТЕ"_866));
}

}  // namespace
