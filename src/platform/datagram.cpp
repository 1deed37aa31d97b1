// The network driver behind platform/datagram.h: UDP sockets for the local
// nodes, the table of remote nodes, the driver's block and its functions.
#include "platform/datagram.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/le.h"
#include "platform/pump.h"
#include "platform/settings.h"

namespace plat::net {
namespace {

// Carries datagrams between named nodes over UDP, with one block of bytes as the exchange area.
// driver_start parses the settings, binds a socket for each local node and has the pump call
// receive when one is readable. A caller fills a slot of the block and calls driver_call, which
// passes it to send_to; receive puts what arrives into the block and hands it to the receiver. All
// of them share the one Driver that D() returns, and outside a successful start driver_block gives
// null and driver_call fails.
struct Node {
  std::string name;
  sockaddr_in addr{};
};

// fd is indexed by the NCB number, so entry 0 stays -1; the position in nodes is also the row in
// RNodeTabl.
struct Driver {
  bool up = false;
  uint8_t block[DRIVER_BLOCK] = {};
  int fd[8] = {-1, -1, -1, -1, -1, -1, -1, -1};  // by NCB number
  std::vector<Node> nodes;                       // by index
  Receiver receiver;
  DriverCounts counts;
  int busy = 0;
};

Driver& D() {
  static Driver d;
  return d;
}

// The name ends at the first blank and the port follows the last colon. Names stop at 15
// characters so that a zero remains in the 16-byte field. inet_pton takes a numeric IPv4 address
// only, so a host name is refused.
bool parse(const std::string& value, Node& n) {
  const size_t blank = value.find(' ');
  if (blank == std::string::npos) return false;
  n.name = value.substr(0, blank);
  std::string hp = value.substr(value.find_first_not_of(' ', blank));
  const size_t colon = hp.rfind(':');
  if (n.name.empty() || n.name.size() >= NODE_NAME || colon == std::string::npos) return false;
  n.addr.sin_family = AF_INET;
  n.addr.sin_port = htons(uint16_t(std::atoi(hp.c_str() + colon + 1)));
  return inet_pton(AF_INET, hp.substr(0, colon).c_str(), &n.addr.sin_addr) == 1;
}

void put_name(uint8_t* at, const std::string& name) {
  std::memset(at, 0, NODE_NAME);
  std::memcpy(at, name.data(), name.size() < NODE_NAME ? name.size() : NODE_NAME);
}

// Stops at the first zero or at the end of the field, so a name filling all 16 bytes needs no
// terminator.
std::string name_at(const uint8_t* at) {
  size_t n = 0;
  while (n < NODE_NAME && at[n]) ++n;
  return std::string(reinterpret_cast<const char*>(at), n);
}

// The counters are 16-bit little-endian and wrap from 65535 to 0.
void count16(size_t off) { le::put16(D().block + off, uint16_t(le::get16(D().block + off) + 1)); }

// Empties the socket in one call: it is non-blocking, so recvfrom fails once nothing is left and
// ends the loop.
void receive(int ncb) {
  Driver& d = D();
  for (;;) {
    // Larger than MAX_DATAGRAM, so that a datagram of 65 bytes or more shows its excess length and
    // is dropped instead of passing as a cut one.
    uint8_t buf[512];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(d.fd[ncb], buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) return;  // nothing more (or an error the next datagram will show again)
    int node = -1;
    // Address and port must both match; if two nodes share them, the last one wins.
    for (size_t i = 0; i < d.nodes.size(); ++i)
      if (d.nodes[i].addr.sin_addr.s_addr == from.sin_addr.s_addr && d.nodes[i].addr.sin_port == from.sin_port)
        node = int(i);
    if (node < 0 || size_t(n) > MAX_DATAGRAM) {
      ++d.counts.foreign;
      continue;
    }
    ++d.counts.received;
    // There is one IntGet for all local nodes, and the next datagram overwrites it. The receiver
    // must take what it needs before it returns.
    uint8_t* g = d.block + drv_off::IntGet;
    std::memset(g, 0, inter_off::size);
    g[inter_off::NCBNum] = uint8_t(ncb);
    put_name(g + inter_off::Name, d.nodes[size_t(node)].name);
    le::put16(g + inter_off::Size, uint16_t(n));
    std::memcpy(g + inter_off::Packet, buf, size_t(n));
    count16(drv_off::QReadDtg);
    if (d.receiver) d.receiver(ncb, node, buf, size_t(n));
  }
}

uint8_t send_to(int ncb, const Node& to, const uint8_t* data, size_t n) {
  Driver& d = D();
  // Each send uses up one forced busy answer, so a broadcast stopped by it costs one.
  if (d.busy > 0) {
    --d.busy;
    ++d.counts.busy;
    return DRV_BUSY;
  }
  const ssize_t w = ::sendto(d.fd[ncb], data, n, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to.addr), sizeof to.addr);
  if (w < 0) {
    // A full queue passes with time, so it is reported as busy; other errors are DRV_FAILED.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS) {
      ++d.counts.busy;
      return DRV_BUSY;
    }
    return DRV_FAILED;
  }
  ++d.counts.sent;
  count16(drv_off::QWriteDtg);
  return DRV_OK;
}

}  // namespace

bool driver_start(std::string* why) {
  driver_stop();
  Driver& d = D();
  // Undoes a partial start: sockets already bound are unwatched and closed.
  auto fail = [&](const std::string& w) {
    if (why) *why = w;
    driver_stop();
    return false;
  };
  std::memset(d.block, 0, sizeof d.block);
  int locals = 0;
  // Gaps are allowed here, and the block's tables are packed: with local2 and local5 set, rows 0
  // and 1 hold their names, LNCBNum holds 2 and 5, and QLNode is 2.
  for (int k = 1; k <= 7; ++k) {
    const std::string v = setting("lan", "local" + std::to_string(k));
    if (v.empty()) continue;
    Node n;
    if (!parse(v, n)) return fail("[lan] local" + std::to_string(k) + " = " + v + ": NAME HOST:PORT");
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&n.addr), sizeof n.addr) != 0) {
      // The error text is taken before close, which may change errno.
      const std::string e = std::strerror(errno);
      if (fd >= 0) ::close(fd);
      return fail("[lan] local" + std::to_string(k) + " = " + v + ": " + e);
    }
    d.fd[k] = fd;
    put_name(d.block + drv_off::LNodeTabl + NODE_NAME * size_t(locals), n.name);
    d.block[drv_off::LNCBNum + size_t(locals)] = uint8_t(k);
    ++locals;
    watch_fd(fd, EPOLLIN, [k](uint32_t) { receive(k); });
  }
  if (locals == 0) return fail("[lan] names no local node (local1 = NAME HOST:PORT)");
  le::put16(d.block + drv_off::QLNode, uint16_t(locals));
  for (int k = 1; k <= 8; ++k) {
    const std::string v = setting("lan", "node" + std::to_string(k));
    // Unlike the local nodes, the list ends at the first gap, so nodeK always has index K-1.
    if (v.empty()) break;
    Node n;
    if (!parse(v, n)) return fail("[lan] node" + std::to_string(k) + " = " + v + ": NAME HOST:PORT");
    put_name(d.block + drv_off::RNodeTabl + NODE_NAME * d.nodes.size(), n.name);
    d.nodes.push_back(n);
  }
  le::put16(d.block + drv_off::QNode, uint16_t(d.nodes.size()));
  d.up = true;
  return true;
}

// Also run at the beginning of driver_start, so it must work when nothing is open. The receiver is
// kept, and may therefore be set before the start; a count given to driver_busy is cleared.
void driver_stop() {
  Driver& d = D();
  for (int& fd : d.fd) {
    if (fd < 0) continue;
    // Unwatched before the close, while the number still belongs to this socket.
    unwatch_fd(fd);
    ::close(fd);
    fd = -1;
  }
  d.nodes.clear();
  d.up = false;
  d.busy = 0;
  d.counts = {};
}

uint8_t* driver_block() { return D().up ? D().block : nullptr; }

uint8_t driver_call(uint8_t function) {
  Driver& d = D();
  if (!d.up) return DRV_FAILED;
  if (function == 1) return DRV_OK;
  const int ncb = d.block[drv_off::NCBNum];
  if (ncb < 1 || ncb > 7 || d.fd[ncb] < 0) return DRV_FAILED;
  // Slots are indexed by the NCB number itself: NCB 3 is at 272 + 86 * 3 = 530, and slot 7 ends at
  // 960, where IntGet begins.
  const uint8_t* slot = d.block + drv_off::IntPut + inter_off::size * size_t(ncb);
  const size_t n = le::get16(slot + inter_off::Size);
  // Keeps the read inside the slot, whose packet area begins at byte 21 of 86.
  if (n > MAX_DATAGRAM) return DRV_FAILED;
  const uint8_t* data = slot + inter_off::Packet;
  // Stops at the first failure. Nodes before it have been sent the datagram already, so repeating
  // the call sends it to them again.
  if (function == 4) {
    for (const Node& to : d.nodes)
      if (uint8_t r = send_to(ncb, to, data, n); r != DRV_OK) return r;
    return DRV_OK;
  }
  // Checked after the NCB and the size, so an unknown function with a bad NCB answers DRV_FAILED.
  if (function != 6 && function != 7) return DRV_BAD_FUNCTION;
  const std::string name = name_at(slot + inter_off::Name);
  for (const Node& to : d.nodes)
    if (to.name == name) return send_to(ncb, to, data, n);
  return DRV_NO_NODE;
}

void driver_on_receive(Receiver r) { D().receiver = std::move(r); }
const DriverCounts& driver_counts() { return D().counts; }
void driver_busy(int n) { D().busy = n; }

}  // namespace plat::net
