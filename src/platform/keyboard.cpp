// The keyboard decoder and key queue (see keyboard.h).
#include "platform/keyboard.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/pump.h"
#include "platform/screen.h"
#include "platform/settings.h"

namespace plat {
namespace {

// Turns the byte stream of a terminal into PC scan codes, character codes and shift bits, and
// queues them for the program. Bytes gather in g_pend; decode() takes off what is complete and
// sends it through charkey, csi or ss3, which push key pairs to g_q. What is left may be the start
// of a sequence or just the Esc key, so a timer forces a decision when no more bytes come. The
// state is shared by all functions here without locking, so they belong on one thread.
std::deque<KeyPair> g_q;
std::string g_pend;
// The modifiers of the key last taken from the queue, unless set by key_set_shift_state.
uint8_t g_shift = 0;
// The pending timeout call; 0 means none.
uint64_t g_timer = 0;
int g_fd = -1;
bool g_esc_empty = true;

constexpr uint8_t kEsc = 1;

// Scan code of every printable ASCII character by its key on the PC
// keyboard, and whether Shift is needed for it.
struct Pos {
  uint8_t scan;
  bool shifted;
};
// Rows come in pairs, unshifted then shifted, and `first` is the scan code of each row's leftmost
// key. 'E' is at index 2 of row 3, so it gives 16 + 2 = 18 with Shift. Scan 0 means the character
// has no key here.
constexpr Pos ascii_pos(char c) {
  constexpr const char* rows[] = {
      "1234567890-=", "!@#$%^&*()_+", "qwertyuiop[]", "QWERTYUIOP{}",
      "asdfghjkl;'`", "ASDFGHJKL:\"~", "zxcvbnm,./", "ZXCVBNM<>?"};
  constexpr uint8_t first[] = {2, 2, 16, 16, 30, 30, 44, 44};
  for (int r = 0; r < 8; ++r)
    for (int i = 0; rows[r][i]; ++i)
      if (rows[r][i] == c) return Pos{uint8_t(first[r] + i), (r & 1) != 0};
  if (c == '\\') return Pos{43, false};
  if (c == '|') return Pos{43, true};
  if (c == ' ') return Pos{57, false};
  return Pos{0, false};
}

// The Russian layout: each Cyrillic letter on the key of the Latin one below it.
constexpr char32_t kCyr[] = U"йцукенгшщзхъфывапролджэячсмитьбюё";
// Runs parallel to kCyr, index by index, so both must keep the same length and order.
constexpr char kLat[] = "qwertyuiop[]asdfghjkl;'zxcvbnm,.`";

void push(uint8_t scan, uint8_t code, uint8_t shift) { g_q.push_back(KeyPair{scan, code, shift}); }

// Terminals send the modifiers as 1 plus a bit set: 5 gives 4, which is Ctrl, and 6 gives 5, which
// is Shift and Ctrl. A parameter of 0 or 1 means none. Bit 8, Meta, counts as Alt.
uint8_t mod_bits(int param) {
  int m = param > 1 ? param - 1 : 0;
  uint8_t s = 0;
  if (m & 1) s |= kShiftLeft;
  if (m & 2) s |= kShiftAlt;
  if (m & 4) s |= kShiftCtrl;
  if (m & 8) s |= kShiftAlt;
  return s;
}

// Takes n from 1 to 12. With several modifiers, Alt wins over Ctrl and Ctrl over Shift. F11 and
// F12 lie apart from the first ten: plain F10 is 68 but F11 is 133.
void fkey(int n, uint8_t s) {
  int scan;
  if (s & kShiftAlt)
    scan = n <= 10 ? 103 + n : 128 + n;
  else if (s & kShiftCtrl)
    scan = n <= 10 ? 93 + n : 126 + n;
  else if (s & kShiftLeft)
    scan = n <= 10 ? 83 + n : 124 + n;
  else
    scan = n <= 10 ? 58 + n : 122 + n;
  push(uint8_t(scan), 0, s);
}

enum Cur { kHome, kUp, kPgUp, kLeft, kCenter, kRight, kEnd, kDown, kPgDn, kIns, kDel };
// The three tables are indexed by Cur and must follow its order. Shift alone uses the plain code
// and shows only in the shift bits.
void curkey(Cur k, uint8_t s) {
  constexpr uint8_t plain[] = {71, 72, 73, 75, 76, 77, 79, 80, 81, 82, 83};
  constexpr uint8_t ctrl[] = {119, 141, 132, 115, 143, 116, 117, 145, 118, 146, 147};
  constexpr uint8_t alt[] = {151, 152, 153, 155, 76, 157, 159, 160, 161, 162, 163};
  uint8_t scan = (s & kShiftAlt) ? alt[k] : (s & kShiftCtrl) ? ctrl[k] : plain[k];
  push(scan, 0, s);
}

// A character typed with the given modifiers.
void charkey(char32_t c, uint8_t s) {
  const bool alt = s & kShiftAlt;
  if (c < 0x80) {
    uint8_t b = uint8_t(c);
    if (b == 0x0C && !alt && !(s & kShiftCtrl)) {  // Ctrl-L: redraw, not a key
      screen_redraw_all();
      return;
    }
    if (b == 0x7F || b == 0x08) return push(14, alt ? 0 : 8, s);
    if (b == 0x09) return push(alt ? 165 : 15, alt ? 0 : 9, s);
    if (b == 0x0D) return push(28, alt ? 0 : 13, s);
    // A line feed is taken as Ctrl+Enter, since plain Enter arrives as a carriage return.
    if (b == 0x0A) return push(28, 10, s | kShiftCtrl);
    if (b == 0x1B) return push(kEsc, alt ? 0 : 27, s);
    if (b == 0) return push(3, 0, s | kShiftCtrl);
    if (b < 0x20) {  // Ctrl+letter and the four Ctrl+punctuation keys
      constexpr uint8_t punct[] = {43, 27, 7, 12};  // \ ] ^ _
      // Esc (27) was handled above, so what remains past 26 is 28 to 31, index 0 to 3. Ctrl+C
      // arrives as 3, becomes 'c' and gets scan 46.
      uint8_t scan = b <= 26 ? ascii_pos(char('a' + b - 1)).scan : punct[b - 28];
      return push(scan, alt ? 0 : b, s | kShiftCtrl);
    }
    Pos p = ascii_pos(char(b));
    // The terminal sends just the character, so Shift is inferred from its place on the keyboard.
    if (p.shifted) s |= kShiftLeft;
    // Reached when Ctrl came as a separate parameter: 'c' is 0x63, and masking with 0x1F gives 3,
    // the same code as a raw Ctrl+C.
    if ((s & kShiftCtrl) && b >= 'a' && b <= 'z') return push(p.scan, alt ? 0 : uint8_t(b & 0x1F), s);
    if ((s & kShiftCtrl) && b >= 'A' && b <= 'Z') return push(p.scan, alt ? 0 : uint8_t(b & 0x1F), s);
    if (alt) {
      if (p.scan >= 2 && p.scan <= 13) return push(uint8_t(p.scan + 118), 0, s);  // Alt+1 .. Alt+=
      return push(p.scan, 0, s);
    }
    return push(p.scan, b, s);
  }
  int byte = cp866::from_unicode(c);
  if (byte < 0) return;  // nothing on the PC keyboard gives it
  char32_t lower = c;
  bool upper = false;
  // Capitals lie 0x20 below their small letters, except Ё, which has its own line. Ц (0x0426)
  // becomes ц, index 1 in kCyr, so it takes the scan code of 'w', 17, with Shift.
  if (c >= 0x0410 && c <= 0x042F) lower = c + 0x20, upper = true;
  if (c == 0x0401) lower = 0x0451, upper = true;
  uint8_t scan = 0;
  // A character that is in the code page but not in this table keeps scan 0 and is still queued
  // with its byte.
  for (int i = 0; kCyr[i]; ++i)
    if (kCyr[i] == lower) scan = ascii_pos(kLat[i]).scan;
  if (upper) s |= kShiftLeft;
  push(scan, alt ? 0 : uint8_t(byte), s);
}

// Tells the length from the lead byte; 0 marks a byte that cannot start a character.
int utf8_len(unsigned char b) {
  return b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
}

// Decodes one character at g_pend[i]; returns bytes used, 0 when incomplete,
// -1 for a malformed byte.
int take_char(size_t i, char32_t& c) {
  int len = utf8_len(uint8_t(g_pend[i]));
  if (len == 0) return -1;
  if (i + len > g_pend.size()) return 0;
  size_t j = i;
  c = cp866::next_utf8(g_pend, j);
  // The replacement character is treated as a decoding failure, so a U+FFFD that was really sent
  // is dropped too.
  if (c == 0xFFFD) return -1;
  return int(j - i);
}

void ss3(char fin, uint8_t s);

void csi(const std::string& params, char fin) {
  if (!params.empty() && (params[0] == '?' || params[0] == '<' || params[0] == '>' || params[0] == '='))
    return;  // private reports (mouse, device attributes): not keys
  // Missing parameters count as 1: "1;5" gives {1, 5}, and an empty string gives {1}, so p[0]
  // exists in every case.
  std::vector<int> p;
  int v = -1;
  for (char ch : params) {
    if (ch >= '0' && ch <= '9') {
      v = (v < 0 ? 0 : v) * 10 + (ch - '0');
      // Keeps the next multiplication by ten within an int, however many digits arrive.
      if (v > 1000000) v = 1000000;
    } else if (ch == ';') {
      p.push_back(v < 0 ? 1 : v);
      v = -1;
    } else if (ch != ':') {
      return;
    }
  }
  p.push_back(v < 0 ? 1 : v);
  uint8_t s = p.size() > 1 ? mod_bits(p[1]) : 0;
  switch (fin) {
    // Cursor keys and F1-F4 end like their SS3 forms.
    case 'A': case 'B': case 'C': case 'D': case 'E': case 'H': case 'F':
    case 'P': case 'Q': case 'R': case 'S': return ss3(fin, s);
    // Back-tab is Shift+Tab, queued with code 0.
    case 'Z': return push(15, 0, kShiftLeft);
    case 'u': return charkey(char32_t(p[0]), s);
    case '~': break;
    default: return;
  }
  switch (p[0]) {
    case 1: case 7: return curkey(kHome, s);
    case 2: return curkey(kIns, s);
    case 3: return curkey(kDel, s);
    case 4: case 8: return curkey(kEnd, s);
    case 5: return curkey(kPgUp, s);
    case 6: return curkey(kPgDn, s);
    // The numbers skip 16 and 22, hence three offsets: 15 is F5, 17 is F6, 21 is F10 and 23 is
    // F11.
    case 11: case 12: case 13: case 14: case 15: return fkey(p[0] - 10, s);
    case 17: case 18: case 19: case 20: case 21: return fkey(p[0] - 11, s);
    case 23: case 24: return fkey(p[0] - 12, s);
    case 27:  // xterm modifyOtherKeys: CSI 27 ; modifiers ; character ~
      if (p.size() >= 3) charkey(char32_t(p[2]), mod_bits(p[1]));
      return;
    default: return;
  }
}

void ss3(char fin, uint8_t s) {
  switch (fin) {
    case 'A': return curkey(kUp, s);
    case 'B': return curkey(kDown, s);
    case 'C': return curkey(kRight, s);
    case 'D': return curkey(kLeft, s);
    case 'E': return curkey(kCenter, s);
    case 'H': return curkey(kHome, s);
    case 'F': return curkey(kEnd, s);
    case 'P': return fkey(1, s);
    case 'Q': return fkey(2, s);
    case 'R': return fkey(3, s);
    case 'S': return fkey(4, s);
    case 'k': return push(78, '+', s);  // grey +
    case 'm': return push(74, '-', s);  // grey -
    case 'j': return push(55, '*', s);
    case 'o': return push(53, '/', s);
    case 'M': return push(28, 13, s);
    case 'n': return push(83, '.', s);
    default:
      if (fin >= 'p' && fin <= 'y') {
        // Keypad digits share scan codes with the cursor keys; the character code tells them
        // apart. 'w' is index 7, so it gives scan 71 with '7'.
        constexpr uint8_t pad[] = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};
        return push(pad[fin - 'p'], uint8_t('0' + (fin - 'p')), s);
      }
  }
}

// Decodes as much of g_pend as is complete. With `final`, an unfinished
// escape sequence is resolved as Esc and the rest decoded on its own.
void decode(bool final) {
  // i counts the bytes settled so far. Each break leaves the rest in g_pend for the next call;
  // with `final` none of them is taken, so the buffer ends up empty.
  size_t i = 0;
  while (i < g_pend.size()) {
    unsigned char b = uint8_t(g_pend[i]);
    if (b != 0x1B) {
      char32_t c;
      int n = take_char(i, c);
      if (n == 0) {
        if (!final) break;
        n = int(g_pend.size() - i);  // an unfinished character: dropped
      } else if (n < 0) {
        // Skips just the bad byte, so decoding picks up again at the next valid one.
        n = 1;
      } else {
        charkey(c, 0);
      }
      i += size_t(n);
      continue;
    }
    if (i + 1 >= g_pend.size()) {
      if (!final) break;
      push(kEsc, 27, 0);
      ++i;
      continue;
    }
    unsigned char c = uint8_t(g_pend[i + 1]);
    if (c == '[') {
      if (i + 2 < g_pend.size() && g_pend[i + 2] == '[') {  // Linux console F1-F5
        if (i + 3 >= g_pend.size()) {
          if (!final) break;
          push(kEsc, 27, 0);
          ++i;
          continue;
        }
        char f = g_pend[i + 3];
        if (f >= 'A' && f <= 'E') fkey(f - 'A' + 1, 0);
        i += 4;
        continue;
      }
      // Looks for the final byte, 0x40 to 0x7E. The limit of 40 bytes keeps a stray ESC [ from
      // holding back all later input.
      size_t j = i + 2;
      while (j < g_pend.size() && !(uint8_t(g_pend[j]) >= 0x40 && uint8_t(g_pend[j]) <= 0x7E) &&
             j - i < 40)
        ++j;
      if (j >= g_pend.size() || j - i >= 40) {
        if (!final && j - i < 40) break;
        push(kEsc, 27, 0);  // not a sequence after all
        // Only the ESC is used up; the '[' and what follows are then decoded as typed characters.
        ++i;
        continue;
      }
      csi(g_pend.substr(i + 2, j - i - 2), g_pend[j]);
      i = j + 1;
      continue;
    }
    if (c == 'O') {
      size_t j = i + 2;
      // Some terminals put the modifier number before the final letter: ESC O 5 C is Ctrl+Right.
      // At most three digits are taken, so std::stoi cannot overflow.
      std::string digits;
      while (j < g_pend.size() && g_pend[j] >= '0' && g_pend[j] <= '9' && digits.size() < 3)
        digits += g_pend[j++];
      if (j >= g_pend.size()) {
        if (!final) break;
        charkey('O', kShiftAlt);  // Alt+Shift+O after all
        i += 2;
        continue;
      }
      ss3(g_pend[j], digits.empty() ? 0 : mod_bits(std::stoi(digits)));
      i = j + 1;
      continue;
    }
    // The first ESC is a key of its own; the second stays, as it may begin a sequence.
    if (c == 0x1B) {
      push(kEsc, 27, 0);
      ++i;
      continue;
    }
    char32_t ch;
    int n = take_char(i + 1, ch);
    if (n == 0) {
      if (!final) break;
      push(kEsc, 27, 0);
      ++i;
      continue;
    }
    if (n < 0) {
      push(kEsc, 27, 0);
      ++i;
      continue;
    }
    // ESC before a character means Alt: ESC x queues scan 45 with code 0.
    charkey(ch, kShiftAlt);
    i += 1 + size_t(n);
  }
  g_pend.erase(0, i);
}

// Restarted after each feed, so the delay runs from the latest bytes and at most one timer is
// pending. A setting of 0 or less becomes 1 ms.
void arm_timeout() {
  if (g_timer) cancel_call(g_timer);
  g_timer = 0;
  if (g_pend.empty()) return;
  long ms = setting_int("keyboard", "esc_ms", 50);
  g_timer = call_at(mono_ms() + uint64_t(ms > 0 ? ms : 1), [] {
    // Cleared first, so that key_timeout does not cancel the call that is just running.
    g_timer = 0;
    key_timeout();
  });
}

}  // namespace

void key_inject(uint8_t scan, uint8_t code, uint8_t shift) { push(scan, code, shift); }

void key_feed(std::string_view bytes) {
  g_pend.append(bytes);
  decode(false);
  arm_timeout();
}

void key_timeout() {
  decode(true);
  if (g_timer) cancel_call(g_timer);
  g_timer = 0;
}

bool key_waiting() { return !g_q.empty(); }

bool key_peek(KeyPair& k) {
  if (g_q.empty()) return false;
  k = g_q.front();
  return true;
}

bool key_take(KeyPair& k) {
  if (g_q.empty()) return false;
  k = g_q.front();
  g_q.pop_front();
  // The shift state follows the key being taken, not the one typed last, so it fits the key the
  // program is handling. key_peek leaves it alone.
  g_shift = k.shift;
  return true;
}

uint8_t key_shift_state() { return g_shift; }
void key_set_shift_state(uint8_t s) { g_shift = s; }

// Drops queued keys and half-received sequences; an attached terminal stays attached.
void key_reset() {
  g_q.clear();
  g_pend.clear();
  g_shift = 0;
  if (g_timer) cancel_call(g_timer);
  g_timer = 0;
}

void key_attach_tty(int fd) {
  key_detach_tty();
  int fl = fcntl(fd, F_GETFL);
  // The handler reads until nothing is left, so the last read must fail with EAGAIN and not block
  // the program.
  if (fl >= 0) fcntl(fd, F_SETFL, fl | O_NONBLOCK);
  if (!watch_fd(fd, EPOLLIN, [fd](uint32_t) {
        char buf[256];
        for (;;) {
          ssize_t n = read(fd, buf, sizeof buf);
          if (n > 0) {
            key_feed(std::string_view(buf, size_t(n)));
            continue;
          }
          // The terminal went away (end of file, or an error such as EIO
          // after a hang-up): stop watching it, or the pump would spin.
          if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) key_detach_tty();
          if (n < 0 && errno == EINTR) continue;
          break;
        }
      }))
    return;
  // Set only once the watch is in place, so a failed attach leaves the keyboard detached.
  g_fd = fd;
}

// Only stops the watching: the descriptor is not closed and its flags are not set back. Harmless
// when nothing is attached.
void key_detach_tty() {
  if (g_fd >= 0) unwatch_fd(g_fd);
  g_fd = -1;
}

bool key_tty_attached() { return g_fd >= 0; }

void key_esc_when_empty(bool on) { g_esc_empty = on; }
bool key_esc_when_empty() { return g_esc_empty; }

}  // namespace plat
