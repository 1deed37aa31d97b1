// The tests' telegraph code and raw far end (see telegraph.h).
#include "support/telegraph.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/emulator/board_emulator.h"
#include "support/ports.h"

namespace zuvtest {

namespace {

// Code 0..31: figures, Latin, Russian (UTF-8); "" where the register has
// no character. 0 Latin shift, 4 figures shift, 31 Russian shift, 23 LF,
// 27 blank, 29 CR.
struct Row {
  const char* dig;
  const char* lat;
  const char* rus;
};
const Row TABLE[32] = {
    {"", "", ""},      {"(", "K", "К"},   {"1", "Q", "Я"},  {"7", "U", "У"},
    {"", "", ""},      {"Ю", "J", "Й"},   {"2", "W", "В"},  {"-", "A", "А"},
    {"/", "X", "Ь"},   {"Э", "F", "Ф"},   {"6", "Y", "Ы"},  {"'", "S", "С"},
    {"?", "B", "Б"},   {"", "D", "Д"},    {"+", "Z", "З"},  {"3", "E", "Е"},
    {"=", "V", "Ж"},   {":", "C", "Ц"},   {"0", "P", "П"},  {"8", "I", "И"},
    {"Ш", "G", "Г"},   {"4", "R", "Р"},   {")", "L", "Л"},  {"", "", ""},
    {".", "M", "М"},   {",", "N", "Н"},   {"Щ", "H", "Х"},  {"", "", ""},
    {"9", "O", "О"},   {"", "", ""},      {"5", "T", "Т"},  {"", "", ""},
};
constexpr char SHIFT_LAT = 0, SHIFT_DIG = 4, SHIFT_RUS = 31, LF = 23, BLANK = 27, CR = 29;

// The next UTF-8 character of s at i.
std::string next_char(const std::string& s, size_t& i) {
  size_t n = 1;
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c >= 0xF0) n = 4;
  else if (c >= 0xE0) n = 3;
  else if (c >= 0xC0) n = 2;
  std::string ch = s.substr(i, n);
  i += n;
  return ch;
}

}  // namespace

void FarEnd::who() {
  send(std::string{SHIFT_DIG, 13});
  reg_ = Reg::dig;
}

std::string codes_of(const std::string& utf8, Reg& reg) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const std::string ch = next_char(utf8, i);
    if (ch == "\n") {
      out += CR;
      out += LF;
      continue;
    }
    if (ch == "\r") { out += CR; continue; }
    if (ch == " ") { out += BLANK; continue; }
    // The character in the current register needs no shift; otherwise the
    // first register that has it.
    int code = -1;
    Reg in = Reg::none;
    for (int c = 0; c < 32; ++c) {
      for (Reg r : {Reg::dig, Reg::lat, Reg::rus}) {
        const char* t = r == Reg::dig ? TABLE[c].dig : r == Reg::lat ? TABLE[c].lat : TABLE[c].rus;
        if (!*t || ch != t) continue;
        if (r == reg || code < 0) {
          code = c;
          in = r;
        }
      }
    }
    if (code < 0) continue;  // no such character on a teleprinter
    if (in != reg) out += in == Reg::dig ? SHIFT_DIG : in == Reg::lat ? SHIFT_LAT : SHIFT_RUS;
    reg = in;
    out += char(code);
  }
  return out;
}

std::string codes_of(const std::string& utf8) {
  Reg reg = Reg::none;
  return codes_of(utf8, reg);
}

std::string text_of(const std::string& codes, Reg& reg) {
  std::string out;
  for (char b : codes) {
    const unsigned char c = static_cast<unsigned char>(b);
    if (c >= 32) continue;  // a line signal
    if (c == SHIFT_LAT) reg = Reg::lat;
    else if (c == SHIFT_DIG) reg = Reg::dig;
    else if (c == SHIFT_RUS) reg = Reg::rus;
    else if (c == CR) out += '\r';
    else if (c == LF) out += '\n';
    else if (c == BLANK) out += ' ';
    else if (reg != Reg::none)
      out += reg == Reg::dig ? TABLE[c].dig : reg == Reg::lat ? TABLE[c].lat : TABLE[c].rus;
  }
  return out;
}

bool FarEnd::dial(int port, bool board_here) {
  hang_up();
  // The call is made once the emulator's end has the connection in its
  // queue, not when the connect returns: on a busy host the last step of
  // the handshake may still be on its way, and the centre's clock would
  // go on without the call.
  const int before = plat::emu::far_calls_waiting();
  fd_ = zuvtest::dial(port);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (board_here && fd_ >= 0 && plat::emu::far_calls_waiting() <= before && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  reg_ = Reg::none;
  // Each code leaves when it is typed: the centre's clock may run far
  // ahead of the time a small segment would wait for an acknowledgement.
  int one = 1;
  if (fd_ >= 0) setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd_ >= 0;
}

void FarEnd::hang_up() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

// The centre's clock may be simulated and run far ahead of the host's, and
// a busy host may hold a loopback segment for a while: a send returns once
// the emulator's end holds the bytes, and a read once the far ends of the
// boards of this process hold all they were sent, so that no byte moves to
// another moment of the centre's clock. Both waits are bounded.
void FarEnd::send(const std::string& bytes) {
  if (fd_ < 0 || bytes.empty()) return;
  (void)!::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (int queued = 1; std::chrono::steady_clock::now() < until;) {
    if (ioctl(fd_, SIOCOUTQ, &queued) != 0 || queued == 0) break;
    // A centre that has gone takes nothing more.
    pollfd p{fd_, POLLRDHUP, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR))) break;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

void FarEnd::poll() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (plat::emu::far_in_flight() > 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  char buf[512];
  for (ssize_t r; fd_ >= 0 && (r = recv(fd_, buf, sizeof buf, MSG_DONTWAIT)) > 0;) {
    heard_.append(buf, size_t(r));
    fresh_.append(buf, size_t(r));
  }
}

std::string FarEnd::take() {
  poll();
  std::string s;
  s.swap(fresh_);
  return s;
}

}  // namespace zuvtest
