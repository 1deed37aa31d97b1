// The port finder of tests/support/ports.h.
#include "support/ports.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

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

// The ports this process holds: a lock file per port, shared by every test
// of the host (flock ends with the process, however it ends).
std::vector<int>& held() {
  static std::vector<int> fds;
  return fds;
}
void release() {
  for (int fd : held()) close(fd);
  held().clear();
}
bool lock_port(int port) {
  const std::string dir = "/tmp/zuv-test-ports";
  mkdir(dir.c_str(), 0777);
  int fd = open((dir + "/" + std::to_string(port)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  held().push_back(fd);
  return true;
}
// Locks a run of ports and checks them free; on a miss nothing stays held.
bool take(int base, int count) {
  for (int k = 0; k < count; ++k)
    if (!lock_port(base + k) || !port_free(base + k)) {
      release();
      return false;
    }
  return true;
}

}  // namespace

int free_tcp_ports(int count) {
  release();
  // Start where this test process's id points, so parallel tests start apart;
  // below the host's range of ephemeral ports (32768 on), which the tests'
  // own outgoing connections take.
  const int lo = 10000, hi = 32000;
  int base = lo + int(getpid() % 1000) * 40;
  for (int tries = 0; tries < 1000; ++tries) {
    if (take(base, count)) return base;
    base += count;
    if (base + count >= hi) base = lo;
  }
  return base;
}

}  // namespace zuvtest
