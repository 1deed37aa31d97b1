// Text helpers of the service lines: the template expander of test
// telegrams and answers (the printer line's test telegram, the
// subscriber-telegraph trunk), the digit reader and the fixed-width number
// writer. No state, no files; every output is bounded by its caller's size.
#include <cstring>

#include "kernel/timers.h"
#include "service/service.h"
#include "tables/directions.h"
#include "telegram/format.h"

namespace {

// The output of a template so far, refusing what would not fit.
struct Out {
  char* dst;
  std::size_t size;
  std::size_t n = 0;
  bool full = false;

  void put(const char* s, std::size_t len) {
    if (full || n + len >= size) {
      full = true;
      return;
    }
    std::memcpy(dst + n, s, len);
    n += len;
  }
  void put(char c) { put(&c, 1); }
  void put(const char* s) { put(s, std::strlen(s)); }
};

void put_num3(Out& o, int v) {
  char b[8];
  i_to_a(v, b, 3);
  o.put(b);
}

// One place-holder: its letter and parameter; false for one not known.
bool expand(Out& o, char letter, int par, bool has_par, const S_MACRO* sm) {
  char b[48] = {};
  switch (letter) {
    case 'D': o.put('\xF8'); return true;
    case 'L': o.put('\xF9'); return true;
    case 'R': o.put('\xFA'); return true;
    case 'I': put_num3(o, sm ? sm->count_rc : 0); return true;
    case 'O': put_num3(o, sm ? sm->count_tr : 0); return true;
    case 'T':
      if (has_par && (par < 0 || par > 2)) return false;
      form_tek_time(b, par);
      o.put(b);
      return true;
    case 'W':
      if (has_par && (par < 0 || par > 2)) return false;
      form_tek_date(b, par);
      o.put(b);
      return true;
    case 'X': o.put(ZUV_NAME, strnlen(ZUV_NAME, sizeof ZUV_NAME)); return true;
    default: return false;
  }
}

}  // namespace

int m_convert(char* dst, std::size_t size, const char* src, const S_MACRO* sm) {
  if (!dst || size == 0) return 0;
  dst[0] = 0;
  if (!src) return 0;
  Out o{dst, size};
  for (const char* p = src; *p;) {
    if (*p != '{') {
      o.put(*p++);
      continue;
    }
    // A place-holder: at most 10 characters up to its closing brace.
    const char* close = nullptr;
    for (int k = 1; k <= 11 && p[k]; ++k)
      if (p[k] == '}') {
        close = p + k;
        break;
      }
    if (!close || close == p + 1) return dst[0] = 0, 0;
    const char letter = p[1];
    int par = 0;
    bool has_par = false;
    for (const char* q = p + 2; q < close; ++q)
      if (*q >= '0' && *q <= '9') {
        par = par * 10 + (*q - '0');
        has_par = true;
      } else {
        break;
      }
    if (!expand(o, letter, par, has_par, sm)) return dst[0] = 0, 0;
    p = close + 1;
  }
  if (o.full) return dst[0] = 0, 0;
  dst[o.n] = 0;
  return int(o.n);
}

const uint8_t* get_dig_l(const uint8_t* t, int max_dl, int32_t* zn, uint16_t* dl) {
  if (!t || !zn || !dl) return nullptr;
  *dl = 0;
  *zn = 0;
  uint32_t v = 0;  // wraps as the stored long would, without overflow
  while (*dl < max_dl && *dl < 34 && *t >= '0' && *t <= '9') {
    v = v * 10u + uint32_t(*t - '0');
    ++*dl;
    ++t;
  }
  if (*dl == 0) return nullptr;
  *zn = int32_t(v);
  return t;
}

void i_to_a(int in, char* bf, int dl) {
  if (!bf || dl < 1) return;
  if (dl > 19) {
    bf[0] = 0;
    return;
  }
  std::memset(bf, '0', std::size_t(dl));
  bf[dl] = 0;
  unsigned v = in < 0 ? 0u - unsigned(in) : unsigned(in);
  for (int k = dl - 1; k >= 0 && v; --k, v /= 10) bf[k] = char('0' + v % 10);
}
