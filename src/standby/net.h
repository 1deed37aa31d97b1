// The network driver interface (net.cpp) and the LAN line descriptors
// (landesc.cpp): the calls into the network driver of platform/datagram.h
// through its configuration and exchange block, the data frames the centre
// sends and checks, the node announcements, the local block of the LAN and
// reserve lines, and the table that binds the lines of LAN directions to a
// local NCB, a remote node and a sector.
//
// Owned by the standby room. Results are the codes of the driver interface:
// 0 done, 8 no node or the driver failed, 11 too long, 12 not a local NCB,
// the driver's own codes otherwise. Nothing here shows a message.
#pragma once

#include <cstdint>

#include "kernel/kernel.h"
#include "lines/buffer.h"

class STB_ROUTE;
struct DESLN;

// The register image of a call into the driver.
struct REGPACK {
  uint16_t r_ax, r_bx, r_cx, r_dx, r_bp, r_si, r_di, r_ds, r_es, r_flags;
};

enum : int { NET_OK = 0, NET_NO_NODE = 8, NET_TOO_LONG = 11, NET_NOT_LOCAL = 12, NET_BUSY = 13 };
// Frame types: data (with its sum), the query for the nodes, an announcement.
enum : uint8_t { FRM_DATA = 0xF5, FRM_WHO = 0xFE, FRM_IAM = 0xFF };
inline constexpr int DTG_PAYLOAD = 62;   // the most a data frame carries
inline constexpr int DTG_BUSY_MAX = 100; // busy answers before a send gives up

// A LAN packet (the payload of a data frame): Type (1 a command or data,
// 3 an answer; 2 and 4 taken for them), Cmd (a link code), Ndtg (its
// number, modulo 256), Sect (the sending line's sector), then its Prm.
struct DtgHead {
  uint8_t type, cmd, ndtg, sect;
};
inline constexpr int DTG_HEAD = 4, DTG_TEXT = 58;
static_assert(DTG_HEAD + DTG_TEXT == DTG_PAYLOAD);
inline void put_dtg_head(uint8_t* o, const DtgHead& h) {
  o[0] = h.type, o[1] = h.cmd, o[2] = h.ndtg, o[3] = h.sect;
}
inline DtgHead get_dtg_head(const uint8_t* i) { return {i[0], i[1], i[2], i[3]}; }
// The link codes.
enum : uint8_t { c_TMT = 1, c_HDR = 2, c_DATA = 3, c_DATA_noFP = 4, c_EOF = 5, c_ACK = 6, c_NAK = 7 };

// The driver's block while the driver answers; null otherwise.
extern uint8_t* DriverAdr;
// Frames dropped on receipt (a sum that does not check, no such line).
extern uint32_t NET_DROPPED;

uint8_t IntNet(uint8_t function, REGPACK* r);
uint8_t* NetStart();
// 0 when the driver answered (DriverAdr set, the node announced), 1 otherwise.
int NetWorkStart();
int isLocNCB(int ncb, const uint8_t* info);
int GetNodeNum(const char* name);
int GetNCBNum(const char* name);
int SendBroadCastDatagram(int ncb, const uint8_t* data, int size);
int SendDatagramNoWaitNoFP(int ncb, const char* node, const uint8_t* data, int size);
int SendDatagramNoWaitWithFP(int ncb, const char* node, const uint8_t* data, int size);
// Type, payload and their sum modulo 256 into out; returns the sum.
uint8_t FormFrame(uint8_t type, uint8_t* out, const uint8_t* payload, int size);
// One data frame to remote node `node`; yields while the driver is busy, at
// most DTG_BUSY_MAX times.
int DatagramWriteNoWait(int ncb, int node, const uint8_t* payload, int size, int nofp);
int WhoInNet();
int ImInNet(int ncb, const char* name);
// Checks a frame that has come in and hands a data frame's packet to the
// line bound to its NCB, sector and node; 1 delivered, 0 dropped.
// A data frame's packet for a line other than the LAN link's and the
// reserve line: the characters of a text packet become received events of
// that line, every other packet is dropped.
int net_receive(int ncb, int node, const uint8_t* frame, int size);
// Sends `size` output characters of LAN line `line` as text packets of at
// most DTG_TEXT characters (Type 1, c_DATA_noFP, the next number of the
// program-wide count, the line's sector); 1 sent, 0 when the line is not
// bound or the driver refused a packet.
int SendPacket(int line, const uint8_t* text, int size);

// --- LAN line descriptors

// The header of a telegram in transfer on a LAN link (22 bytes on the wire).
struct tHDR {
  int16_t prt, ctg, nsx, net;
  int32_t index_to, index_from;
  int16_t yw, size, cur_size;
};
// The local block of a LAN line and of the reserve line.
struct t_loc_lan {
  loc_dsc dsc;          // the two buffers, NCBNum, NSect, RNode
  int16_t State;
  int16_t NPACK;
  tHDR PSP;
  logical isReadDtg;
  uint16_t sizeBufLAN;  // length of the packet in BufLAN
  uint8_t BufLAN[64];   // the last packet received
};

// One binding of the table.
struct tNCB_LINE {
  uint8_t NCBNum;  // 0: free
  uint8_t Sect;
  int16_t RNode;
  int16_t NLINE;
};
extern tNCB_LINE TABL_NCB[64];

void initLANdesc(DESLN* line, STB_ROUTE* napr);
int addNCB_PLINE(const char* ncb_name, const char* node_name, int sect);
void delNCB_PLINE(int ncb, int node, int sect);
// The line a binding names, -1 when none.
int ncb_line(int ncb, int sect, int node);
