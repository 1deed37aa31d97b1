// The network driver interface (net.h): calls into the driver of
// platform/datagram.h by function number, the send operations that fill the
// driver's IntPut slot of an NCB, the 0xF5 data frames with their sum, the
// node announcements, and the check of the frames that come in.
//
// Called by the LAN start-up (NetWorkStart), the LAN line descriptors
// (announcements) and the LAN lines (DatagramWriteNoWait, which yields to
// the kernel while the driver is busy and gives up after DTG_BUSY_MAX busy
// answers). The receive check runs from the pump; a frame whose sum does not
// check or whose line is not bound is dropped and counted in NET_DROPPED.
#include "standby/net.h"

#include <algorithm>
#include <cstring>

#include "boards/vobinf.h"
#include "kernel/hooks.h"
#include "kernel/ring.h"
#include "lines/prgrs.h"
#include "lines/rsl.h"
#include "platform/datagram.h"
#include "platform/le.h"
#include "tables/desln.h"
#include "tables/types.h"

uint8_t* DriverAdr = nullptr;
uint32_t NET_DROPPED = 0;

namespace {

using namespace plat::net;

int q_lnode(const uint8_t* info) { return le::get16(info + drv_off::QLNode); }
int q_node(const uint8_t* info) { return le::get16(info + drv_off::QNode); }

// A name of the block (16 bytes, NUL-padded) equals `name` up to its NUL.
bool same_name(const uint8_t* at, const char* name) {
  char b[NODE_NAME + 1] = {};
  std::memcpy(b, at, NODE_NAME);
  return std::strncmp(b, name, NODE_NAME) == 0;
}

// Fills the IntPut slot of the NCB and calls the driver.
int send(uint8_t function, int ncb, const char* node, const uint8_t* data, int size) {
  uint8_t* info = DriverAdr ? DriverAdr : driver_block();
  if (!info || !isLocNCB(ncb, info) || ncb >= 8) return NET_NOT_LOCAL;
  if (size < 0 || size > int(MAX_DATAGRAM)) return NET_TOO_LONG;
  info[drv_off::NCBNum] = uint8_t(ncb);
  uint8_t* slot = info + drv_off::IntPut + inter_off::size * size_t(ncb);
  std::memset(slot, 0, inter_off::size);
  if (size) std::memcpy(slot + inter_off::Packet, data, size_t(size));
  slot[inter_off::NCBNum] = uint8_t(ncb);
  le::put16(slot + inter_off::Size, uint16_t(size));
  if (node) std::memcpy(slot + inter_off::Name, node, strnlen(node, NODE_NAME));
  REGPACK r{};
  return IntNet(function, &r);
}

}  // namespace

uint8_t IntNet(uint8_t function, REGPACK* r) {
  const uint8_t dh = driver_call(function);
  if (r) {
    r->r_dx = uint16_t(dh << 8 | function);
    r->r_es = r->r_bx = 0;  // the block's address comes from GetDriverConf
  }
  return dh;
}

const uint8_t* GetDriverConf() {
  REGPACK r{};
  return IntNet(1, &r) == 0 ? driver_block() : nullptr;
}

uint8_t* NetStart() { return IntNet(1, nullptr) == 0 ? driver_block() : nullptr; }

int NetWorkStart() {
  DriverAdr = NetStart();
  if (!DriverAdr) return 1;
  driver_on_receive([](int ncb, int node, const uint8_t* d, size_t n) { net_receive(ncb, node, d, int(n)); });
  WhoInNet();
  return 0;
}

int isLocNCB(int ncb, const uint8_t* info) {
  if (ncb == 0 || ncb == 255 || !info) return 0;
  for (int i = 0; i < q_lnode(info) && i < 8; ++i)
    if (info[drv_off::LNCBNum + size_t(i)] == ncb) return 1;
  return 0;
}

int GetNodeNum(const char* name) {
  const uint8_t* info = DriverAdr;
  if (!info || !name) return -1;
  for (int i = 0; i < q_node(info) && i < 8; ++i)
    if (same_name(info + drv_off::RNodeTabl + NODE_NAME * size_t(i), name)) return i;
  return -1;
}

namespace {
// The board service screens' LAN row: the driver's nodes.
int lan_node_names(char (*names)[8], int max) {
  const uint8_t* info = DriverAdr;
  if (!info) return 0;
  int n = 0;
  for (int i = 0; i < q_node(info) && i < 8 && n < max; ++i, ++n) {
    std::memcpy(names[n], info + drv_off::RNodeTabl + NODE_NAME * size_t(i), 7);
    names[n][7] = 0;
  }
  return n;
}
}  // namespace
LEND_HOOK(VOBINFHOOK, lan_nodes, lan_node_names);

int GetNCBNum(const char* name) {
  const uint8_t* info = DriverAdr;
  if (!info || !name) return 0;
  for (int i = 0; i < q_lnode(info) && i < 8; ++i)
    if (same_name(info + drv_off::LNodeTabl + NODE_NAME * size_t(i), name)) return info[drv_off::LNCBNum + size_t(i)];
  return 0;
}

int SendBroadCastDatagram(int ncb, const uint8_t* data, int size) { return send(4, ncb, nullptr, data, size); }
int SendDatagramNoWaitNoFP(int ncb, const char* node, const uint8_t* data, int size) {
  return send(7, ncb, node, data, size);
}
int SendDatagramNoWaitWithFP(int ncb, const char* node, const uint8_t* data, int size) {
  return send(6, ncb, node, data, size);
}

uint8_t FormFrame(uint8_t type, uint8_t* out, const uint8_t* payload, int size) {
  unsigned sum = type;
  out[0] = type;
  for (int i = 0; i < size; ++i) {
    out[1 + i] = payload[i];
    sum += payload[i];
  }
  out[1 + size] = uint8_t(sum);
  return uint8_t(sum);
}

int DatagramWriteNoWait(int ncb, int node, const uint8_t* payload, int size, int nofp) {
  if (size > DTG_PAYLOAD) return NET_TOO_LONG;
  if (size < 0 || (size > 0 && !payload)) return NET_NO_NODE;
  uint8_t frame[DTG_PAYLOAD + 2];
  FormFrame(FRM_DATA, frame, payload, size);
  if (node < 0 || node >= 8 || !DriverAdr) return NET_NO_NODE;
  char name[NODE_NAME + 1] = {};
  std::memcpy(name, DriverAdr + drv_off::RNodeTabl + NODE_NAME * size_t(node), NODE_NAME);
  for (int busy = 0;; ++busy) {
    const int r = nofp ? SendDatagramNoWaitNoFP(ncb, name, frame, size + 2)
                       : SendDatagramNoWaitWithFP(ncb, name, frame, size + 2);
    if (r == NET_OK) return NET_OK;
    if (r != NET_BUSY || busy + 1 >= DTG_BUSY_MAX) return NET_NO_NODE;
    rs_go();
  }
}

int WhoInNet() {
  const uint8_t* info = DriverAdr;
  if (!info) return NET_NO_NODE;
  int r = NET_OK;
  for (int i = 0; i < q_lnode(info) && i < 8; ++i) {
    const int ncb = info[drv_off::LNCBNum + size_t(i)];
    if (ncb == 0 || ncb == 255) continue;
    uint8_t frame[1 + NODE_NAME];
    frame[0] = FRM_WHO;
    std::memcpy(frame + 1, info + drv_off::RNodeTabl + NODE_NAME * size_t(i), NODE_NAME);
    r = SendBroadCastDatagram(ncb, frame, int(sizeof frame));
    if (r != NET_OK) return r;
  }
  return r;
}

int ImInNet(int ncb, const char* name) {
  if (ncb == 0 || ncb == 255 || !name || !*name) return NET_NOT_LOCAL;
  uint8_t frame[1 + NODE_NAME] = {FRM_IAM};
  std::memcpy(frame + 1, name, strnlen(name, NODE_NAME));
  return SendDatagramNoWaitNoFP(ncb, name, frame, int(sizeof frame));
}

namespace {

// The program-wide number of the text packets of LAN lines.
uint8_t LINE_NDTG = 0;

// A text packet of a LAN line: its characters as the line's received
// events, in the board's form as a board would write them.
int line_packet(int line, const uint8_t* packet, int size) {
  const DtgHead h = get_dtg_head(packet);
  if ((h.type != 1 && h.type != 2) || (h.cmd != c_DATA && h.cmd != c_DATA_noFP) || !isLANLine(line))
    return ++NET_DROPPED, 0;
  for (int i = DTG_HEAD; i < size; ++i) {
    SIORS ev = make_siors(EV_LINE, uint16_t(line), packet[i]);
    if (!log_fiz(&ev) || !disprs_write_rs_read(ev)) return ++NET_DROPPED, 0;
  }
  return 1;
}

}  // namespace

int SendPacket(int line, const uint8_t* text, int size) {
  if (!isLANLine(line) || !TABLIN[line].loc_ln) return 0;
  const auto* loc = static_cast<const loc_dsc*>(TABLIN[line].loc_ln);
  if (loc->NCBNum == 0) return 0;
  for (int at = 0; at < size; at += DTG_TEXT) {
    const int n = std::min(DTG_TEXT, size - at);
    uint8_t p[DTG_PAYLOAD];
    put_dtg_head(p, {1, c_DATA_noFP, LINE_NDTG, loc->NSect});
    std::memcpy(p + DTG_HEAD, text + at, size_t(n));
    if (DatagramWriteNoWait(loc->NCBNum, loc->RNode, p, DTG_HEAD + n, 1) != NET_OK) return 0;
    ++LINE_NDTG;
  }
  return 1;
}
LINE_HOOK(lan_send, SendPacket);

int net_receive(int ncb, int node, const uint8_t* f, int n) {
  if (n < 1) return ++NET_DROPPED, 0;
  if (f[0] == FRM_WHO || f[0] == FRM_IAM) return 0;  // node announcements: no packet
  unsigned sum = 0;
  for (int i = 0; i + 1 < n; ++i) sum += f[i];
  // A data frame carries at least a packet's four bytes of head.
  if (f[0] != FRM_DATA || n < 6 || uint8_t(sum) != f[n - 1]) return ++NET_DROPPED, 0;
  const uint8_t* packet = f + 1;
  const int size = n - 2;
  const int line = ncb_line(ncb, packet[3], node);
  if (line < 0 || !TABLIN || line >= QLINES) return ++NET_DROPPED, 0;
  DESLN& d = TABLIN[line];
  if (!d.loc_ln) return ++NET_DROPPED, 0;
  if (d.type_line != tln_LNI && d.type_line != tln_LNO && d.type_line != tln_RSV)
    return line_packet(line, packet, size);
  auto* l = static_cast<t_loc_lan*>(d.loc_ln);
  std::memcpy(l->BufLAN, packet, size_t(size));
  l->sizeBufLAN = uint16_t(size);
  write_inp_rs(make_siors(EV_LANATT, uint16_t(line), 0));
  return 1;
}
