// Text scanning of telegrams (see textscan.h): the end and start signals,
// searches and copies in memory and in the running line's buffer areas,
// and the country of the index written in a text. Nothing here fails: a
// search that finds nothing says so, a buffer that cannot be read ends the
// scan there.
#include "telegram/textscan.h"

#include <cstring>

#include "kernel/kernel.h"
#include "lines/buffer.h"
#include "telegram/country.h"
#include "telegram/locln.h"
#include "telegram/telegram.h"

namespace {

bool end_key(unsigned char c) { return c == 'N' || c == 0x8D || c == ','; }  // N Н ,
bool is_reg(unsigned char c) { return c == 0xF8 || c == 0xF9 || c == 0xFA; }

// Calls f on each of the dl bytes of area `area` of the running line from
// off until f returns true; true when it did.
template <class F>
bool each_byte(int area, int off, int dl, F f) {
  // The position handed to f counts from 0 at off, whatever off is. An empty length or a failed
  // positioning calls f not at all and gives false, the same answer as a scan in which f was never
  // true.
  if (dl <= 0 || !buf_kyr(P_LINE, area, off)) return false;
  uint8_t c = 0;
  for (int k = 0; k < dl && buf_read(P_LINE, area, &c); ++k)
    if (f(c, k)) return true;
  return false;
}

}  // namespace

int find_bad_char(char* buf, int dl, unsigned char c) {
  for (int k = 0; buf && k < dl; ++k)
    if (static_cast<unsigned char>(buf[k]) == c) buf[k] = '?';
  return dl;
}

// run counts equal end keys in a row and falls back to 1 at each change of byte. In "NNNN " the
// first N sets it to 1, three repeats bring it to 4 and the blank then ends the search. Longer
// runs count too, but a signal not followed by a blank within the dl bytes is not found.
int find_text_end(int off, int dl) {
  int prev = 0, run = 1;
  return each_byte(0, off, dl, [&](unsigned char c, int) {
    if (c == prev) {
      if (end_key(c)) ++run;
    } else {
      if (run >= 4 && c == ' ') return true;
      run = 1;
    }
    prev = c;
    return false;
  }) ? 1 : 0;
}

// Here the run must be exactly four, so five N are ordinary text. For "ABNNNN " the blank stands
// at k = 6 and the result is 2, the length without the signal.
int find_mem_text_end(const char* s) {
  if (!s) return 0;
  int prev = 0, run = 1, k = 0;
  for (; s[k]; ++k) {
    const unsigned char c = static_cast<unsigned char>(s[k]);
    if (c == prev) {
      if (end_key(c)) ++run;
    } else {
      if (run == 4 && (c == ' ' || c == '\n' || c == '\r')) return k - 4;
      run = 1;
    }
    prev = c;
  }
  return run == 4 ? k - 4 : k;
}

// A missing line answers 0, as a kassa type of 5 or more does. An empty or unreadable text has no
// "=" and so answers 1.
int analiz_text() {
  const t_locln* l = locln(ACT_PROC.line);
  if (!l || l->trf.kassa >= 5) return 0;
  const bool has = each_byte(0, l->trf.text, l->trf.dl_text, [](unsigned char c, int) { return c == '='; });
  return has ? 0 : 1;
}

int equal() {
  t_locln* l = locln(ACT_PROC.line);
  if (!l) return 0;
  int n = 0, last = -1;
  each_byte(0, l->trf.text, l->trf.dl_text, [&](unsigned char c, int k) {
    if (c == '=') ++n, last = k;
    return false;
  });
  // One "=" is enough to record the position, though the result is then 0; without any, both
  // fields keep their old values. For "A=B=CD" last is 3, so equal points 4 bytes past the start
  // and qequal is 2.
  if (last >= 0) {
    l->equal = int16_t(l->trf.text + last + 1);
    l->qequal = int16_t(l->trf.dl_text - last - 1);
  }
  return n >= 2 ? 1 : 0;
}

int find_text_ZCZC(int off, int dl) {
  unsigned char w[4] = {};
  return each_byte(0, off, dl, [&](unsigned char c, int) {
    // w holds the last four bytes, so a signal is found at any offset. It starts as zeros, which
    // keeps it from matching before four bytes have been read.
    std::memmove(w, w + 1, 3);
    w[3] = c;
    return std::memcmp(w, "\x87\x96\x87\x96", 4) == 0 || std::memcmp(w, "ZCZC", 4) == 0 ||
           std::memcmp(w, "+:+:", 4) == 0;
  }) ? 1 : 0;
}

const char* find_char_st(const char* s, char c) {
  if (!s) return nullptr;
  const char* p = std::strchr(s, c);
  // strchr finds the terminator when c is 0; the test of c keeps the result from pointing past the
  // end of s.
  return p && c ? p + 1 : nullptr;
}

const char* find_char(const char* s, char c) {
  const char* p = find_char_st(s, c);
  while (p && (*p == ' ' || *p == '\n' || *p == '\r')) ++p;
  return p;
}

const char* find_char_reg(const char* s, char c) {
  const char* p = find_char_st(s, c);
  while (p && (*p == ' ' || *p == '\n' || *p == '\r' || is_reg(static_cast<unsigned char>(*p)))) ++p;
  return p;
}

// The 1-based result is also the offset just after the n-th c: for "A=B=C" and the second "=" it
// is 4.
int dl_adr_comm(const char* s, char c, int n) {
  for (int k = 0, seen = 0; s && s[k]; ++k)
    if (s[k] == c && ++seen == n) return k + 1;
  return 0;
}

// Positions count from 0, unlike dl_adr_comm, so a match on the very first byte gives 0 as well.
int dl_adr_comm_d(int off, char c, int n, int dl, int BUF_L) {
  int seen = 0, at = 0;
  each_byte(BUF_L, off, dl, [&](unsigned char b, int k) {
    if (b == static_cast<unsigned char>(c) && ++seen == n) {
      at = k;
      return true;
    }
    return false;
  });
  return at;
}

// s must already be terminated, since the copy starts at its terminator. A read that fails early
// shortens the copy, which is still terminated.
void copy_d_m(int off, char* s, int dl) {
  if (!s) return;
  char* out = s + std::strlen(s);
  each_byte(0, off, dl, [&](unsigned char c, int) {
    *out++ = char(c);
    return false;
  });
  *out = 0;
}

// max limits the bytes appended, not the whole length of s. With c "(" and n 2, "(A(B(C" appends
// "(A(B": the first bracket is not counted.
void copy_char_buf(char* s, const char* t, int max, char c, int n) {
  if (!s) return;
  char* out = s + std::strlen(s);
  for (int k = 0, seen = 0; t && t[k] && k < max - 1; ++k) {
    if (k > 0 && t[k] == c && ++seen == n) break;
    *out++ = t[k];
  }
  *out = 0;
}

int find_char_bl(int dl, unsigned char c) {
  if (dl <= 0 || !buf_kyr(P_LINE, 0, 0)) return dl;
  uint8_t b = 0;
  for (int k = 0; k < dl && buf_read(P_LINE, 0, &b); ++k)
    if (b == c && buf_kyw(P_LINE, 0, k)) buf_write(P_LINE, 0, '?');
  return dl;
}

int tx_give_country(const char* s) {
  const char* p = find_char_st(s, '(');
  if (!p) return 0;
  int index = 0;
  for (int k = 0; k < 3; ++k) {
    // The terminator is not a digit, so a text that ends early stops here before anything past it
    // is read. Only the first "(" is tried.
    if (p[k] < '0' || p[k] > '9') return 0;
    index = index * 10 + (p[k] - '0');
  }
  return index ? ind_give_country(index) : 0;
}
