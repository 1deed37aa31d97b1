// The silent board of tests/support/silent_board.h: a listening socket whose
// queued links are read to their end when asked.
#include "support/silent_board.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace zuvtest {

SilentBoard::SilentBoard() {
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = 0;  // any free port
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (listen_fd_ < 0 || bind(listen_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      listen(listen_fd_, 4) != 0 || getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    return;
  port_ = ntohs(a.sin_port);
}

SilentBoard::~SilentBoard() {
  if (listen_fd_ >= 0) close(listen_fd_);
}

std::string SilentBoard::link() const { return "tcp:127.0.0.1:" + std::to_string(port_); }

std::string SilentBoard::received(int ms) {
  using clock = std::chrono::steady_clock;
  const auto until = clock::now() + std::chrono::milliseconds(ms);
  auto left = [&] {
    const auto n = std::chrono::duration_cast<std::chrono::milliseconds>(until - clock::now()).count();
    return n > 0 ? int(n) : 0;
  };
  // The first link may be waited for; the links after it are those queued.
  for (bool first = true; listen_fd_ >= 0; first = false) {
    pollfd p{listen_fd_, POLLIN, 0};
    if (poll(&p, 1, first ? left() : 0) <= 0) break;
    const int fd = accept(listen_fd_, nullptr, nullptr);
    if (fd < 0) break;
    for (;;) {
      pollfd q{fd, POLLIN, 0};
      if (poll(&q, 1, left()) <= 0) break;
      char buf[4096];
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) break;
      got_.append(buf, size_t(n));
    }
    close(fd);
  }
  return got_;
}

}  // namespace zuvtest
