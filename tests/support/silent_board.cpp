// The silent board of tests/support/silent_board.h: one thread that takes a
// connection at a time and reads it to its end.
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
  thread_ = std::thread([this] { serve(); });
}

SilentBoard::~SilentBoard() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listen_fd_ >= 0) close(listen_fd_);
}

std::string SilentBoard::link() const { return "tcp:127.0.0.1:" + std::to_string(port_); }

std::string SilentBoard::received(int ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!closed_ && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::lock_guard<std::mutex> g(mu_);
  return got_;
}

void SilentBoard::serve() {
  int fd = -1;
  while (!stop_) {
    pollfd p{fd >= 0 ? fd : listen_fd_, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    if (fd < 0) {
      fd = accept(listen_fd_, nullptr, nullptr);
      closed_ = false;
      continue;
    }
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      std::lock_guard<std::mutex> g(mu_);
      got_.append(buf, size_t(n));
    } else {
      close(fd);
      fd = -1;
      closed_ = true;
    }
  }
  if (fd >= 0) close(fd);
}

}  // namespace zuvtest
