// Loopback TCP ports for tests whose emulated boards give their channels far
// ends: tests run in parallel, so each takes a run of ports that it has just
// found free instead of a fixed number.
#pragma once

namespace zuvtest {

// The first of `count` consecutive loopback ports that are free now.
int free_tcp_ports(int count);

// Connects to a loopback port (a channel's far end); the socket, or -1.
int dial(int port);

}  // namespace zuvtest
