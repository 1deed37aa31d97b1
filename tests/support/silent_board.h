// A socket standing in for a board that never answers: it listens on a
// loopback port, takes the centre's link (`link()` is the setting for the
// port, e.g. ZUV_PORT_3F8_LINK), answers nothing and keeps every byte the
// centre sends until the link closes.
//
// It runs no thread: the centre runs in a child forked from the test, and a
// thread of the test caught at the fork holding a lock (the allocator's)
// leaves the child hung on it. The kernel's listen queue takes the link and
// keeps what the centre sends; `received()` reads it when asked, after the
// run.
#pragma once

#include <string>

namespace zuvtest {

class SilentBoard {
 public:
  SilentBoard();
  ~SilentBoard();
  SilentBoard(const SilentBoard&) = delete;
  SilentBoard& operator=(const SilentBoard&) = delete;

  std::string link() const;
  // Every byte received on the links the centre opened, each read to its
  // end; waits up to ms for a link and for its end (only a run that never
  // connected or never closed waits that long).
  std::string received(int ms = 5000);

 private:
  int listen_fd_ = -1;
  int port_ = 0;
  std::string got_;
};

}  // namespace zuvtest
