// Loopback TCP ports for tests whose emulated boards give their channels far
// ends: tests run in parallel (and several checkouts' suites at once), so
// each takes a run of ports that it has just found free instead of a fixed
// number, and holds a lock on each of them so that no other test takes the
// same ports before its emulator listens on them.
#pragma once

namespace zuvtest {

// The first of `count` consecutive loopback ports that are free now and
// locked for this process until its next call or its end.
int free_tcp_ports(int count);

// Connects to a loopback port (a channel's far end); the socket, or -1.
int dial(int port);

}  // namespace zuvtest
