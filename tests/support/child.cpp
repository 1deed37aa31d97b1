// The child programs of tests/support/child.h.
#include "support/child.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace zuvtest {

Child::Child(const std::vector<std::string>& argv) : name_(argv.empty() ? "" : argv[0]) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // execv finds the end of the arguments by this null pointer.
  args.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    execv(args[0], args.data());
    // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
}

Child::~Child() {
  // The check on pid_ matters: kill with -1 would signal every process it may.
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    reap(0);
  }
}

bool Child::reap(int options) {
  // Once reaped, the pid may be reused, so it is not waited for again.
  if (ended_) return true;
  if (waitpid(pid_, &status_, options) == pid_) ended_ = true;
  return ended_;
}

std::string Child::wait_until(const std::function<bool()>& ready, double seconds) {
  if (pid_ < 0) return name_ + " did not start";
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (ready()) return "";
    // The raw wait status: a failed exec, exit code 127, shows as 32512 (127 * 256).
    if (reap(WNOHANG)) return name_ + " ended (status " + std::to_string(status_) + ") before it was ready";
    if (std::chrono::steady_clock::now() > end)
      return name_ + " was not ready within " + std::to_string(seconds) + " s";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::string Child::stop(int sig, double seconds, int* status) {
  if (pid_ < 0) return name_ + " did not start";
  if (!ended_) kill(pid_, sig);
  // The message is dropped because ended_ tells the outcome.
  wait_until([this] { return reap(WNOHANG); }, seconds);
  std::string why;
  if (!ended_) {
    kill(pid_, SIGKILL);
    reap(0);
    why = name_ + " did not end within " + std::to_string(seconds) + " s of signal " + std::to_string(sig) +
          " and was killed";
  }
  // After a forced kill this is the status of the SIGKILL.
  if (status) *status = status_;
  return why;
}

}  // namespace zuvtest
