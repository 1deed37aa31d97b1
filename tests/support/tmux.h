// A detached tmux session on a private tmux server, for tests that look at a
// program as an operator would: type keys with send-keys, read the screen
// with capture-pane. The server is killed when the session object goes.
#pragma once

#include <string>

namespace zuvtest {

// Runs a shell command and returns what it printed.
std::string shell(const std::string& cmd);
bool tmux_available();

class TmuxPane {
 public:
  // `name` names the private server (the process id is added).
  explicit TmuxPane(const std::string& name);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  // Starts `command` (run by the shell) in a detached window of that size.
  bool start(const std::string& command, int cols, int rows);
  std::string text();               // the pane's text
  std::string text_with_colours();  // the same with its escape sequences
  // The pane once it holds `want` (or, with present false, once it lacks it),
  // or as it is after `seconds`.
  std::string wait_for(const std::string& want, double seconds, bool present = true);
  void keys(const std::string& k);  // send-keys arguments
  void resize(int cols, int rows);
  bool alive();                     // the session still exists
  // A tmux format of the pane ("#{keypad_flag}", "#{alternate_on}").
  std::string format(const std::string& f);

 private:
  std::string tmux_;  // "tmux -L <socket> -f /dev/null "
};

}  // namespace zuvtest
