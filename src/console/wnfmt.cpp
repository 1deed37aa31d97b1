// The type-checked formatter (see wnfmt.h). Each conversion is handed to the
// C library's snprintf on its own, with the one argument of the right C type.
#include "console/wnfmt.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Walks the format left to right, copying literal runs and rebuilding each conversion as its own
// small spec string, which goes through a 512-byte scratch buffer into the bounded output. One
// running index into the arguments is shared by the conversions and by * widths and precisions, so
// the order of taking decides which argument each of them gets. Where the argument is missing or
// of the wrong kind, the case leaves the switch and '?' is printed.
struct Out {
  char* buf;
  int size;
  int len = 0;
  void put(const char* s, int n) {
    for (int k = 0; k < n && len < size - 1; ++k) buf[len++] = s[k];
  }
  void put(const char* s) { put(s, int(std::strlen(s))); }
};

bool integer(const WnArg& a) { return a.kind == WnArg::kInt || a.kind == WnArg::kUint; }
long long as_signed(const WnArg& a) { return a.kind == WnArg::kInt ? a.i : (long long)a.u; }
unsigned long long as_unsigned(const WnArg& a) {
  return a.kind == WnArg::kUint ? a.u : (unsigned long long)a.i;
}

}  // namespace

int wn_format(char* out, int size, const char* format, const WnArg* args, int n) {
  if (!out || size <= 0) return 0;
  Out o{out, size};
  int next = 0;
  // The index moves on even when nothing is left, so after the list runs out each later conversion
  // fails its own check too.
  auto take = [&](const WnArg*& a) {
    a = next < n ? &args[next] : nullptr;
    ++next;
    return a != nullptr;
  };
  const char* f = format ? format : "";
  while (*f) {
    if (*f != '%') {
      const char* e = std::strchr(f, '%');
      int k = e ? int(e - f) : int(std::strlen(f));
      o.put(f, k);
      f += k;
      continue;
    }
    const char* start = f++;
    if (*f == '%') {
      o.put("%", 1);
      ++f;
      continue;
    }
    std::string spec = "%";
    bool bad = false;
    while (*f && std::strchr("-+ #0", *f)) spec += *f++;
    // A * takes its number before the converted value is taken, and writes it into the spec as
    // digits: %*d with 5 and 42 becomes %5lld, and a width of -5 becomes %-5lld, which pads on the
    // right.
    auto star = [&]() {
      const WnArg* a;
      if (!take(a) || !integer(*a)) {
        bad = true;
        return;
      }
      long long v = as_signed(*a);
      if (v > 200) v = 200;
      if (v < -200) v = -200;
      spec += std::to_string(v);
    };
    // Widths and precisions from the text are kept within the output's size.
    auto number = [&]() {
      long v = 0;
      while (*f >= '0' && *f <= '9') {
        // Stops growing at 1000 while the digits are still consumed: 99999 is held as 9999 and
        // written as 200. No digits at all give 0, as in "%.f".
        if (v < 1000) v = v * 10 + (*f - '0');
        ++f;
      }
      spec += std::to_string(v > 200 ? 200 : v);
    };
    if (*f == '*') {
      star();
      ++f;
    } else if (*f >= '0' && *f <= '9') {
      number();
    }
    if (*f == '.') {
      spec += *f++;
      if (*f == '*') {
        star();
        ++f;
      } else {
        number();
      }
    }
    int len = 0;  // -2 hh, -1 h, 0 none, 1 l, 2 ll and wider
    for (;;) {
      if (*f == 'h') len = len == -1 ? -2 : -1;
      else if (*f == 'l') len = len == 1 ? 2 : 1;
      else if (*f == 'L' || *f == 'q' || *f == 'j' || *f == 'z' || *f == 't') len = 2;
      else break;
      ++f;
    }
    char conv = *f;
    if (!conv) {  // a format ending inside a conversion: shown as it stands
      o.put(start);
      break;
    }
    ++f;
    char tmp[512];
    tmp[0] = 0;
    const WnArg* a = nullptr;
    if (bad) {
      // The value's argument is still used up after a bad *, so the conversions that follow keep
      // their own arguments.
      if (std::strchr("diouxXcsfFeEgGaApn", conv)) take(a);
      o.put("?", 1);
      continue;
    }
    switch (conv) {
      case 'd':
      case 'i': {
        if (!take(a) || !integer(*a)) break;
        long long v = as_signed(*a);
        // Integers travel as 64 bits and are printed with ll, so they are first cut to the size
        // the format names: 200 under %hhd prints -56.
        if (len == -2) v = (signed char)v;
        else if (len == -1) v = (short)v;
        else if (len == 0) v = (int)v;
        std::snprintf(tmp, sizeof tmp, (spec + "lld").c_str(), v);
        o.put(tmp);
        continue;
      }
      case 'o':
      case 'u':
      case 'x':
      case 'X': {
        if (!take(a) || !integer(*a)) break;
        unsigned long long v = as_unsigned(*a);
        if (len == -2) v = (unsigned char)v;
        else if (len == -1) v = (unsigned short)v;
        else if (len == 0) v = (unsigned)v;
        // The cut above matters for negative values: -1 under %x prints ffffffff, not sixteen f's.
        std::snprintf(tmp, sizeof tmp, (spec + "ll" + conv).c_str(), v);
        o.put(tmp);
        continue;
      }
      case 'c': {
        if (!take(a) || !integer(*a)) break;
        int ch = (unsigned char)as_unsigned(*a);
        std::snprintf(tmp, sizeof tmp, (spec + "c").c_str(), ch ? ch : ' ');  // NUL would end the text
        o.put(tmp);
        continue;
      }
      case 's': {
        if (!take(a) || a->kind != WnArg::kStr) break;
        std::snprintf(tmp, sizeof tmp, (spec + "s").c_str(), a->s ? a->s : "(null)");
        o.put(tmp);
        continue;
      }
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A': {
        if (!take(a)) break;
        double v;
        if (a->kind == WnArg::kDouble) v = a->d;
        else if (a->kind == WnArg::kInt) v = double(a->i);
        else if (a->kind == WnArg::kUint) v = double(a->u);
        else break;
        std::snprintf(tmp, sizeof tmp, (spec + conv).c_str(), v);
        o.put(tmp);
        continue;
      }
      case 'p': {
        if (!take(a) || (a->kind != WnArg::kPtr && a->kind != WnArg::kStr)) break;
        std::snprintf(tmp, sizeof tmp, (spec + "p").c_str(), a->p);
        o.put(tmp);
        continue;
      }
      case 'n':  // never writes through an argument
        take(a);
        break;
      default:  // not a conversion: shown as it stands
        o.put(start, int(f - start));
        continue;
    }
    o.put("?", 1);
  }
  // put stops at size - 1, which leaves this byte free for the terminator.
  out[o.len] = 0;
  return o.len;
}
