// Item, date and journal formatting (see format.h).
#include "telegram/format.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/services.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/buffer.h"
#include "platform/cp866.h"
#include "store/passport.h"
#include "tables/desln.h"
#include "tables/strings.h"
#include "telegram/lineerr.h"

FormatHooks FMTHOOK = {};

namespace {

constexpr int JOUR_SIZE = 90;
// The journal heads follow a Russian shift.
const char* rg = "ПРИНЯТА "_866;
const char* tg = "ПЕРЕДАНА "_866;

void cat(char* s, const char* t) { std::strcat(s, t); }

// Without the lent hook nothing is appended and the line simply lacks its time.
void put_unpack_dt(uint32_t t, char* dst, int mode) {
  if (FMTHOOK.unpack_dt) FMTHOOK.unpack_dt(t, dst, mode);
}

// A line number outside the table leaves k empty, so the text stays unchanged.
void acceptance_point(char* s, int line) {
  char k[16] = {};
  if (TABLIN && line >= 0 && line < QLINES_TOTAL) form_kass_number(&TABLIN[line], k);
  cat(s, k);
}

// One journal line: rec for a received telegram, else a sent one.
char* journal(const t_pascom* p, int type, bool rec) {
  if (!p) return nullptr;
  // The block is taken before any formatting, so a failed allocation costs nothing else. Once
  // returned it belongs to the caller.
  char* s = static_cast<char*>(give_mem(JOUR_SIZE, 0));
  if (!s) return nullptr;
  // The line is composed by unbounded appends in a larger scratch array; the bounded copy at the
  // end cuts it to 89 characters and a zero.
  char t[JOUR_SIZE + 64] = {};
  cat(t, "\xFA");
  cat(t, rec ? rg : tg);
  if (type == 0) cat(t, "Р "_866);
  else if (type == 1) cat(t, "К "_866);
  else if (type == 2) cat(t, "В "_866);
  put_item_bl(0, 8, int32_t(p->unic), t);
  const uint16_t line = rec ? p->ln_rec : p->ln_tr;
  // Width 0 writes the line number with as many digits as it has, where the channel number below
  // is fixed at four.
  put_item_bl(0, 0, line, t);
  acceptance_point(t, line);
  cat(t, " ");
  put_item_bl(0, 4, rec ? p->ncom_rec : p->ncom_tr, t);
  put_unpack_dt(rec ? p->rc_time : p->tr_time, t, 0);
  cat(t, rec || p->numroute == 0 ? " ДЛЯ "_866 : buf_route);
  put_item(0, 3, p->route, t);
  put_item(0, 3, p->index, t);
  if (rec) cat(t, p->type_net == net_KC ? "ПС"_866 : "АТ"_866);
  else cat(t, p->type_net == net_KC ? "ПС "_866 : "АТ "_866);
  ff_strcpy(s, t, JOUR_SIZE);
  return s;
}

}  // namespace

void put_item(int type, int wide, int32_t x, char* s) {
  if (!s) return;
  // Widened to 64 bits first because the absolute value of the lowest 32-bit number does not fit
  // in 32 bits. A number over the limit adds nothing here, though put_item_bl still adds its
  // blank.
  if (std::llabs(int64_t(x)) > 1410065407) return;
  char n[16];
  std::snprintf(n, sizeof n, "%ld", long(x));
  // Widths from 1 to 14 are padded or cut, which keeps f within its 16 bytes; other widths write
  // the number as it is.
  if (wide <= 0 || wide >= 15) {
    cat(s, n);
    return;
  }
  const int len = int(std::strlen(n));
  char f[16];
  // A number that is too long loses its leading digits: 12345 in width 3 gives "345". A short one
  // is filled on the left, so 7 gives "007" for type 0 and two blanks and "7" for other types.
  if (len >= wide) {
    std::memcpy(f, n + len - wide, size_t(wide));  // the last `wide` characters
  } else {
    std::memset(f, type == 0 ? '0' : ' ', size_t(wide - len));
    std::memcpy(f + wide - len, n, size_t(len));
  }
  f[wide] = 0;
  cat(s, f);
}

void put_item_bl(int type, int wide, int32_t x, char* s) {
  put_item(type, wide, x, s);
  if (s) cat(s, " ");
}

void put_item_ch(int type, int wide, int32_t x, const char* s1, char* s2) {
  if (!s2) return;
  if (s1) cat(s2, s1);
  put_item_bl(type, wide, x, s2);
}

void form_tek_date(char* buf, int separator) {
  if (!buf) return;
  const int d = TEK_DAT.da_day, m = TEK_DAT.da_mon, y = TEK_DAT.da_year;
  char t[40];
  // For day 5, month 3 the layouts 0, 1 and 3 give "05/03", "05.03" and "05"; an unlisted value
  // gives "0503".
  switch (separator) {
    case 0: std::snprintf(t, sizeof t, "%02d/%02d", d, m); break;
    case 1: std::snprintf(t, sizeof t, "%02d.%02d", d, m); break;
    case 2: std::snprintf(t, sizeof t, "%02d.%02d.%02d", d, m, y % 100); break;
    case 3: std::snprintf(t, sizeof t, "%02d", d); break;
    case 4: std::snprintf(t, sizeof t, "%02d%02d%02d", d, m, y % 100); break;
    case 5: std::snprintf(t, sizeof t, "%02d%02d%04d", d, m, y); break;
    case 6: std::snprintf(t, sizeof t, "%02d.%02d.%04d", d, m, y); break;
    default: std::snprintf(t, sizeof t, "%02d%02d", d, m); break;
  }
  cat(buf, t);
}

void form_tek_time(char* buf, int separator) {
  if (!buf) return;
  char t[24];
  // Nine hours five minutes becomes "09.05" for 1, "09/05" for 2 and "0905" for any other value.
  const char* sep = separator == 1 ? "." : separator == 2 ? "/" : "";
  std::snprintf(t, sizeof t, "%02d%s%02d", int(TEK_TIME.ti_hour), sep, int(TEK_TIME.ti_min));
  cat(buf, t);
}

void form_tek_unic(char* buf, uint32_t unic) {
  // Zero counts as no number and leaves the text without even a blank.
  if (!buf || unic == 0) return;
  put_item_bl(0, 8, int32_t(unic), buf);
}

char* form_in_jour(const t_pascom* pass, int type) { return journal(pass, type, true); }
char* form_out_jour(const t_pascom* pass, int type) { return journal(pass, type, false); }

void copy_text(int lin, int off, int dlina, char* buf, uint8_t s, int BUF_L) {
  if (!buf) return;
  char* e = buf + std::strlen(buf);
  buf_kyr(lin, BUF_L, off);
  uint8_t c = 0;
  // The length is tested before the read, so no byte past dlina is taken from the buffer. The stop
  // byte s is read but not copied; with s 0 the copy ends at a zero byte. The caller needs room
  // for dlina characters and the zero.
  for (int k = 0; k < dlina && buf_read(lin, BUF_L, &c) && c != s; ++k) *e++ = char(c);
  *e = 0;
}

void copy_disk_m(int dlina, const char* buf) {
  if (!buf) return;
  buf_kyw(P_LINE, 0, 0);
  // Exactly dlina bytes are written, zero bytes included, unless a write fails; the caller is not
  // told of a short copy.
  for (int k = 0; k < dlina; ++k)
    if (!buf_write(P_LINE, 0, uint8_t(buf[k]))) break;
}

char* ZUV_strcat(char* d, const char* s) {
  if (!d) return nullptr;
  if (s) cat(d, s);
  return d;
}

void ff_strcat(char* buf, const char* s, int size) {
  if (!buf || !s || size <= 0) return;
  const int len = int(std::strlen(buf));
  // size is that of the whole buffer, not of the free part: with size 10 and 6 characters present,
  // at most 3 more are added.
  const int room = size - 1 - len;
  if (room <= 0) return;
  const size_t n = strnlen(s, size_t(room));
  std::memcpy(buf + len, s, n);
  buf[len + int(n)] = 0;
}

void ff_strcpy(char* buf, const char* s, int size) {
  if (!buf || size <= 0) return;
  // A null source counts as empty, so the buffer is terminated in that case too.
  const size_t n = s ? strnlen(s, size_t(size - 1)) : 0;
  if (n) std::memcpy(buf, s, n);
  buf[n] = 0;
}

int test_end_HH(const char* buf) {
  if (!buf) return FALSE;
  const size_t n = std::strlen(buf);
  // Just the last ten characters are searched. A signal has six, so up to four others may follow
  // it and it is still found.
  const char* tail = buf + (n > 10 ? n - 10 : 0);
  for (const char* e : {"НННН  "_866, "NNNN  ", ",,,,  "})
    if (std::strstr(tail, e)) return TRUE;
  return FALSE;
}
