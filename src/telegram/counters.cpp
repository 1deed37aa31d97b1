// Line counters and numbering (see counters.h).
#include "telegram/counters.h"

#include "config/services.h"
#include "store/context.h"
#include "tables/desln.h"
#include "tables/strings.h"

namespace {

DESLN* line_of(int line) { return TABLIN && line >= 0 && line < QLINES_TOTAL ? &TABLIN[line] : nullptr; }

void set(int line, uint16_t DESLN::*field, uint16_t count) {
  DESLN* d = line_of(line);
  if (!d) return;
  d->*field = count;
  cont_flush_line_n(line);
}

uint16_t get(int line, uint16_t DESLN::*field) {
  const DESLN* d = line_of(line);
  return d ? d->*field : 0;
}

uint16_t inc(int line, uint16_t DESLN::*channel, uint16_t DESLN::*count) {
  DESLN* d = line_of(line);
  if (!d) return 0;
  ++(d->*channel);
  if (d->type_line != kk_AB && d->type_line != kk_KMG) ++(d->*count);
  if (d->type_line == tln_MAG || d->type_line == tln_ARX) {
    if (d->*channel > 9999) d->*channel = 0;
  } else if (d->*channel > 999) {
    d->*channel = 1;
  }
  cont_flush_line_n(line);
  return d->*channel;
}

// The sender's number read from up to nine digits; nothing without a digit.
void read_number(int32_t* dpod, const char* digits, int n) {
  if (!dpod || n == 0) return;
  int32_t v = 0;
  for (int i = 0; i < n && i < 9; ++i) v = v * 10 + (digits[i] - '0');
  *dpod = v;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

uint16_t get_cnt_reciver(int line) { return get(line, &DESLN::count_rc); }
uint16_t get_cnt_transmit(int line) { return get(line, &DESLN::count_tr); }
uint16_t get_num_reciver(int line) { return get(line, &DESLN::num_rc); }
uint16_t get_num_transmit(int line) { return get(line, &DESLN::num_tr); }

void put_cnt_reciver(int line, uint16_t count) { set(line, &DESLN::count_rc, count); }
void put_cnt_transmit(int line, uint16_t count) { set(line, &DESLN::count_tr, count); }
void put_num_reciver(int line, uint16_t count) { set(line, &DESLN::num_rc, count); }
void put_num_transmit(int line, uint16_t count) { set(line, &DESLN::num_tr, count); }

uint16_t inc_cnt_reciver(int line) { return inc(line, &DESLN::count_rc, &DESLN::num_rc); }
uint16_t inc_cnt_transmit(int line) { return inc(line, &DESLN::count_tr, &DESLN::num_tr); }

// The same text form_kass_number builds from the line's own direction, here
// of the direction the caller names; cut like it at nine characters, so a
// section of 100 or more never runs past the caller's ten bytes.
void form_exp_number(int line, const STB_ROUTE* stb, char* t) {
  if (!t) return;
  t[0] = 0;
  const DESLN* d = line_of(line);
  if (!d) return;
  DESLN named = *d;
  named.snp = const_cast<STB_ROUTE*>(stb);
  form_kass_number(&named, t);
}

void get_count_numb(int32_t* dpod, const char* telen) {
  if (!telen) return;
  int n = 0;
  while (n < 19 && telen[n] && telen[n] != ' ' && digit(telen[n])) ++n;
  read_number(dpod, telen, n);
}

void get_tele_numb(int32_t* dpod, const char* telen) {
  if (!telen) return;
  char digits[20];
  int n = 0;
  for (const char* p = telen; *p && *p != ' ' && n < 19; ++p)
    if (digit(*p)) digits[n++] = *p;
  read_number(dpod, digits, n);
}
