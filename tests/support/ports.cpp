// The port finder of tests/support/ports.h.
#include "support/ports.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zuvtest {
namespace {

bool port_free(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

}  // namespace

int free_tcp_ports(int count) {
  // Start where this test process's id points, so parallel tests start apart;
  // below the host's range of ephemeral ports (32768 on), which the tests'
  // own outgoing connections take.
  const int lo = 10000, hi = 32000;
  int base = lo + int(getpid() % 1000) * 40;
  for (int tries = 0; tries < 1000; ++tries) {
    bool all = true;
    for (int k = 0; k < count && all; ++k) all = port_free(base + k);
    if (all) return base;
    base += count;
    if (base + count >= hi) base = lo;
  }
  return base;
}

int dial(int port) {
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
