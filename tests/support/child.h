// A program the tests start beside themselves (the board emulator, say):
// started with fork and exec, watched while the test waits for it, and
// ended with a signal within a bounded wait. Every wait is bounded by host
// time and fails with a message naming what did not happen, so that a
// program that hangs fails its test long before the test's own timeout.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace zuvtest {

class Child {
 public:
  // Starts argv[0] with the arguments; pid() is -1 when fork fails.
  explicit Child(const std::vector<std::string>& argv);
  // A child still running is killed and reaped.
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  // Waits until `ready` holds, checking every few milliseconds. Empty when it
  // held; otherwise why not: the program ended first, or `seconds` passed.
  std::string wait_until(const std::function<bool()>& ready, double seconds);
  // Sends `sig` and reaps the program. Empty with its exit status in
  // *status when it ended within `seconds`; otherwise it is killed and the
  // message says so.
  std::string stop(int sig, double seconds, int* status);

 private:
  bool reap(int options);
  std::string name_;
  pid_t pid_ = -1;
  int status_ = 0;
  bool ended_ = false;
};

}  // namespace zuvtest
