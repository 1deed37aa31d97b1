// Loopback TCP ports for tests whose emulated boards give their channels far
// ends: tests run in parallel (and several checkouts' suites at once), so
// each takes a run of ports that it has just found free instead of a fixed
// number, and holds a lock on each of them so that no other test takes the
// same ports before its emulator listens on them. The far ends' dial is
// the benchmarks' too (bench/bench_boards.h), so it lives here whole.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace zuvtest {

// The first of `count` consecutive loopback ports that are free now and
// locked for this process until its next call or its end.
int free_tcp_ports(int count);

// Connects to a loopback port (a channel's far end); the socket, or -1.
inline int dial(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace zuvtest
