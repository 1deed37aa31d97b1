// Directive analysis of enquiry telegrams (see enquiry.h). The text lies in
// receive buffer 0 of the running line at trf.text; words end at a blank,
// CR or LF and are at most 15 bytes (a longer one reads as two).
#include "telegram/enquiry.h"

#include <cstring>

#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/buffer.h"
#include "platform/cp866.h"
#include "telegram/input.h"
#include "telegram/locln.h"
#include "telegram/tariff.h"

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

int two(const char* s) { return (s[0] - '0') * 10 + (s[1] - '0'); }

// Reads the next word within *rest bytes and passes the blanks after it;
// false when nothing but blanks was left.
bool next_word(int* rest, char* w, int* n) {
  int16_t off = 0;
  if (*rest <= 0 || roll_blank(P_LINE, *rest, &off, 0) != 6) return false;
  *rest -= off;
  *n = read_word(P_LINE, *rest, w, 0);
  *rest -= *n;
  return *n > 0;
}

}  // namespace

bool valid_asy_dt(const char* s, int dl_s) {
  if (!s || dl_s != 10 || s[2] != '.' || s[5] != '.') return false;
  for (int k : {0, 1, 3, 4, 6, 7, 8, 9})
    if (!digit(s[k])) return false;
  const int day = two(s), month = two(s + 3), year = two(s + 6) * 100 + two(s + 8);
  const int now = TEK_DAT.da_year;
  return day >= 1 && day <= 31 && month >= 1 && month <= 12 && (year == now || year == now - 1);
}

uint16_t analiz_asy_word(int n, const char* s, int dl_s) {
  switch (n) {
    case 1: return dig_ch_word(s, dl_s, '-') ? 0 : 1;
    case 2:
      return (dl_s == 5 && std::memcmp(s, "АВАНС"_866, 5) == 0) ||
                     (dl_s == 6 && std::memcmp(s, "КРЕДИТ"_866, 6) == 0)
                 ? 0
                 : 1;
    case 3: return dl_s == 1 && s[0] >= '0' && s[0] <= '2' ? 0 : 1;
    case 4: return valid_asy_dt(s, dl_s) ? 0 : 1;
    case 5: {
      if (dl_s < 1 || dl_s > 8 || !dig_word(s, dl_s)) return 1;
      for (int k = 0; k < dl_s; ++k)
        if (s[k] != '0') return 0;
      return 1;
    }
    default: return 1;
  }
}

uint16_t analiz_dir(int dir, int dl) {
  int rest = dl, words = 0, n = 0;
  char w[16];
  while (next_word(&rest, w, &n)) {
    ++words;
    if (analiz_asy_word(dir == 0 ? words : 5, w, n)) return 1;
  }
  return dir == 0 ? (words == 4 ? 0 : 1) : (words >= 1 && words <= 10 ? 0 : 1);
}

uint16_t format_asy() {
  t_locln* l = locln(P_LINE);
  if (!l || !buf_kyr(P_LINE, 0, l->trf.text)) return 1;
  int rest = l->trf.dl_text, n = 0;
  char w[16];
  if (!next_word(&rest, w, &n)) return 1;
  int16_t off = 0;
  if (rest <= 0 || roll_blank(P_LINE, rest, &off, 0) != 6) return 1;  // the directive alone
  rest -= off;
  int dir = -1;
  if (std::strcmp(w, "СТ"_866) == 0) dir = 0;
  else if (std::strcmp(w, "КТ"_866) == 0) dir = 1;
  if (dir < 0) return 1;
  if (dir == 1) l->sign_ASY_KW = TRUE;
  return analiz_dir(dir, rest);
}

uint16_t analiz_asy() {
  const t_locln* l = locln(P_LINE);
  return l && mark_in(l->trf, NUM_CZ) ? format_asy() : 0;
}
