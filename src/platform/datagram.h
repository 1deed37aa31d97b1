// The network driver of this machine: datagrams of up to 64 bytes between
// named nodes, carried as UDP on the addresses of the [lan] settings. The
// centre reaches it as the old program reached its resident driver: through
// the driver's configuration and exchange block (1,052 bytes, the layout
// below) and one call by function number:
//   1  configuration (the block is there)      0
//   4  broadcast IntPut[NCBNum] to every node  0, or the first failure
//   6  send IntPut[NCBNum] to its Name         0; 13 busy; 8 no such node
//   7  the same                                (this driver has no FP option)
// Local node n (settings local1..local7) has NCB number n and a socket of
// its own; remote nodes (node1..node8) are indexes 0..7 of RNodeTabl. A
// datagram that comes from an address that is no remote node's is dropped
// and counted; the others land in IntGet and go to the receiver.
//
// Settings: [lan] localN = NAME HOST:PORT, [lan] nodeN = NAME HOST:PORT.
// Single-threaded; the receive handler runs from the pump. Failures are
// result codes; driver_start says why it could not start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace plat::net {

inline constexpr size_t DRIVER_BLOCK = 1052;
inline constexpr size_t NODE_NAME = 16;
inline constexpr size_t MAX_DATAGRAM = 64;
// The block's fields.
namespace drv_off {
inline constexpr size_t LNodeTabl = 0, LNCBNum = 128, QLNode = 136, NCBNum = 138, RNodeTabl = 139,
                        QReadDtg = 268, QWriteDtg = 270, IntPut = 272, IntGet = 960, QNode = 1046,
                        Overrun = 1048, OverrunBr = 1050;
}
// One datagram slot tInter (86 bytes) of the block.
namespace inter_off {
inline constexpr size_t NCBNum = 0, Name = 1, Size = 18, Err = 20, Packet = 21, size = 86;
}
// The driver's result codes.
enum : uint8_t { DRV_OK = 0, DRV_BAD_FUNCTION = 1, DRV_NO_NODE = 8, DRV_FAILED = 9, DRV_BUSY = 13 };

// Opens the sockets of the local nodes and fills the block from the
// settings; false, with why, when no local node is set, a setting cannot be
// taken or a socket cannot be bound.
bool driver_start(std::string* why = nullptr);
void driver_stop();
// The block, null while the driver is not started.
uint8_t* driver_block();
// One call of the driver (the function number in DL); its result (DH).
uint8_t driver_call(uint8_t function);

// The receiver of datagrams from known nodes: the local NCB that took it,
// the sender's node index and the bytes (they are in IntGet as well).
using Receiver = std::function<void(int ncb, int node, const uint8_t* data, size_t n)>;
void driver_on_receive(Receiver r);

struct DriverCounts {
  uint32_t sent = 0, received = 0, foreign = 0, busy = 0;
};
const DriverCounts& driver_counts();
// Tests: the next n sends answer busy without sending.
void driver_busy(int n);

}  // namespace plat::net
