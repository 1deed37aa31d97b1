// A socket standing in for a board that never answers: it listens on a
// loopback port, takes the centre's link (`link()` is the setting for the
// port, e.g. ZUV_PORT_3F8_LINK), answers nothing and keeps every byte the
// centre sends until the link closes.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace zuvtest {

class SilentBoard {
 public:
  SilentBoard();
  ~SilentBoard();
  SilentBoard(const SilentBoard&) = delete;
  SilentBoard& operator=(const SilentBoard&) = delete;

  std::string link() const;
  // Every byte received; waits up to ms for the centre to close the link.
  std::string received(int ms = 5000);

 private:
  void serve();
  int listen_fd_ = -1;
  int port_ = 0;
  std::mutex mu_;
  std::string got_;
  std::atomic<bool> closed_{false}, stop_{false};
  std::thread thread_;
};

}  // namespace zuvtest
