// The tmux session of tests/support/tmux.h.
#include "support/tmux.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace zuvtest {

// Runs tmux command lines through the shell and hands back their output as text. Each pane method
// appends its subcommand to the prefix built in the constructor, so all calls reach one private
// server, where start() must first create session t.
std::string shell(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

bool tmux_available() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

// The process id keeps test programs running at once on separate servers; -f /dev/null keeps the
// user's tmux configuration out.
TmuxPane::TmuxPane(const std::string& name)
    : tmux_("tmux -L " + name + std::to_string(getpid()) + " -f /dev/null ") {}

TmuxPane::~TmuxPane() { shell(tmux_ + "kill-server 2>/dev/null"); }

bool TmuxPane::start(const std::string& command, int cols, int rows) {
  std::string quoted;
  // A single quote cannot stand inside a single-quoted shell word, so a'b becomes a'\''b.
  for (char c : command) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  std::string cmd = tmux_ + "new-session -d -s t -x " + std::to_string(cols) + " -y " +
                    std::to_string(rows) + " '" + quoted + "'";
  return std::system(cmd.c_str()) == 0;
}

std::string TmuxPane::text() { return shell(tmux_ + "capture-pane -p -t t 2>/dev/null"); }

std::string TmuxPane::text_with_colours() {
  return shell(tmux_ + "capture-pane -p -e -t t 2>/dev/null");
}

std::string TmuxPane::wait_for(const std::string& want, double seconds, bool present) {
  std::string t;
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The pane is read at least once, even with zero seconds; a timeout returns the last text, so
  // callers must check it.
  do {
    t = text();
    if ((t.find(want) != std::string::npos) == present) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < until);
  return t;
}

// `k` goes unquoted: the shell splits it into separate keys.
void TmuxPane::keys(const std::string& k) { shell(tmux_ + "send-keys -t t " + k); }

void TmuxPane::resize(int cols, int rows) {
  shell(tmux_ + "resize-window -t t -x " + std::to_string(cols) + " -y " + std::to_string(rows));
}

std::string TmuxPane::format(const std::string& f) {
  std::string r = shell(tmux_ + "display -p -t t '" + f + "' 2>/dev/null");
  while (!r.empty() && r.back() == '\n') r.pop_back();
  return r;
}

bool TmuxPane::alive() { return shell(tmux_ + "has-session -t t 2>&1").empty(); }

}  // namespace zuvtest
