// zuvpass: prints the setting of the console password for zuv.ini.
//
//   zuvpass
//
// Asks for the password twice on the terminal without echo and prints the
// line to put under [console] in zuv.ini:
//
//   password_hash = $y$...
//
// The password is what the operator types at the console: one to four keys,
// Latin or Cyrillic (Cyrillic is kept in CP866, as the console reads it).
// Without a terminal it reads one line from standard input, once. Exit
// status 0 with the line printed, 1 for a password the console cannot take
// or two that differ, 2 when the system cannot hash it.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/cp866.h"
#include "platform/password.h"

namespace {

// One line from standard input, without echo when it is a terminal.
bool read_hidden(const char* prompt, std::string& line) {
  bool tty = isatty(STDIN_FILENO);
  termios old{};
  if (tty) {
    std::fprintf(stderr, "%s", prompt);
    std::fflush(stderr);
    tcgetattr(STDIN_FILENO, &old);
    termios quiet = old;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    quiet.c_lflag |= ECHONL;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  bool ok = bool(std::getline(std::cin, line));
  if (tty) tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return ok;
}

void wipe(std::string& s) { s.assign(s.size(), '\0'); }

}  // namespace

int main() {
  std::string first, again;
  if (!read_hidden("Console password (1 to 4 keys): ", first)) return 1;
  std::string keys = cp866::from_utf8(first, '\0');
  wipe(first);
  if (keys.empty() || keys.size() > 4 || keys.find('\0') != std::string::npos) {
    std::fprintf(stderr, "zuvpass: the console takes a password of 1 to 4 keys it can type\n");
    return 1;
  }
  if (isatty(STDIN_FILENO)) {
    if (!read_hidden("The same again: ", again)) return 1;
    bool same = cp866::from_utf8(again, '\0') == keys;
    wipe(again);
    if (!same) {
      wipe(keys);
      std::fprintf(stderr, "zuvpass: the two passwords differ\n");
      return 1;
    }
  }
  std::string setting = plat::password_setting(keys);
  wipe(keys);
  if (setting.empty()) {
    std::fprintf(stderr, "zuvpass: the system cannot hash the password\n");
    return 2;
  }
  std::printf("password_hash = %s\n", setting.c_str());
  return 0;
}
