// Transliteration of Russian text into Latin letters (see textscan.h):
// plain mode for the words of international telegrams, title mode for their
// title lines. Bytes outside the Cyrillic alphabet (Latin letters, digits,
// Ё, register shifts, line ends) pass unchanged. One byte gives at most two
// Latin letters in plain mode and four in title mode; callers size their
// output for it.
#include <cstring>

#include "kernel/kernel.h"
#include "lines/buffer.h"
#include "telegram/textscan.h"

namespace {

// The Latin letter at the position of each Cyrillic one: А..Я, а..п, р..я.
const char lat[] = "ABVGDEJZIIKLMNOPRSTUFHCCSS Y EIIabvgdejziiklmnoprstufhccss y eii";
static_assert(sizeof lat == 65);

int rus_pos(unsigned char c) {
  if (c >= 0x80 && c <= 0xAF) return c - 0x80;
  if (c >= 0xE0 && c <= 0xEF) return c - 0xE0 + 48;
  return -1;
}

void put(t_alpha* a, const char* s) {
  a->count = int(std::strlen(s));
  std::memcpy(a->s, s, size_t(a->count) + 1);
}

}  // namespace

void fun_lat_char(unsigned char c, t_alpha* a) {
  switch (c) {
    case 0x97: case 0x98: put(a, c == 0x97 ? "CH" : "SH"); break;  // Ч Ш
    case 0xE7: case 0xE8: put(a, c == 0xE7 ? "ch" : "sh"); break;
    case 0x99: put(a, "SC"); break;  // Щ
    case 0xE9: put(a, "sc"); break;
    case 0x9E: put(a, "IU"); break;  // Ю
    case 0x9F: put(a, "IA"); break;  // Я
    case 0xEE: put(a, "iu"); break;
    case 0xEF: put(a, "ia"); break;
    case 0x9A: case 0x9C: case 0xEA: case 0xEC: put(a, ""); break;  // Ъ Ь ъ ь
    default: break;
  }
}

void lat_char(unsigned char c, t_alpha* a, int title) {
  if (title) {
    switch (c) {
      case 0x95: put(a, "KH"); return;  // Х
      case 0x96: put(a, "TS"); return;  // Ц
      case 0x97: put(a, "TCH"); return;  // Ч
      case 0x98: put(a, "CH"); return;  // Ш
      case 0x99: put(a, "STCH"); return;  // Щ
      case 0xE5: put(a, "kh"); return;
      case 0xE6: put(a, "ts"); return;
      case 0xE7: put(a, "tch"); return;
      case 0xE8: put(a, "ch"); return;
      case 0xE9: put(a, "stch"); return;
      default: break;
    }
  }
  int k = rus_pos(c);
  if (k < 0) {
    a->count = 1;
    a->s[0] = char(c);
    a->s[1] = 0;
    return;
  }
  a->count = 1;
  a->s[0] = lat[k];
  a->s[1] = 0;
  fun_lat_char(c, a);
}

void lat_bufdisk(char* s, int buf, int dl_buf, int BUF_L) {
  if (!s) return;
  char* out = s + std::strlen(s);
  if (dl_buf > 0 && buf_kyr(P_LINE, BUF_L, buf)) {
    uint8_t c = 0;
    t_alpha a{};
    for (int k = 0; k < dl_buf && buf_read(P_LINE, BUF_L, &c); ++k) {
      lat_char(c, &a, 0);
      std::memcpy(out, a.s, size_t(a.count));
      out += a.count;
    }
  }
  *out = 0;
}

void lat_bufmem(char* s, const char* buf, int dl_buf) {
  if (!s) return;
  char* out = s + std::strlen(s);
  t_alpha a{};
  for (int k = 0; buf && k < dl_buf && buf[k]; ++k) {
    lat_char(static_cast<unsigned char>(buf[k]), &a, 1);
    std::memcpy(out, a.s, size_t(a.count));
    out += a.count;
  }
  *out = 0;
}
