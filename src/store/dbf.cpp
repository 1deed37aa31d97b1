// dBASE III writers (store/dbf.h).
#include "store/dbf.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "platform/le.h"

// Puts a dBASE III table into a file from front to back, then goes back to the header to set the
// record count. def_dbf_ZRN writes the header, the descriptors and the 0x0D byte, put_dbf_rec_ZRN
// adds one record per call, and write_EOF_DBF comes last. FstDefDec links the descriptors of one
// table and Nrec links its records to the header, so both must start afresh for each new table.
uint16_t FstDefDec = 1;
uint32_t Nrec = 0;

namespace {

int put(int fd, const void* bytes, int n) { return ZUV_write(fd, bytes, uint16_t(n)) == n ? 1 : 0; }

struct Field {
  const char* name;
  char type;
  int width;
};
// The widths add up to 454; with the 0x20 byte in front that is DBF_ZRN_RECORD, 455.
// put_dbf_rec_ZRN must put its values in this same order.
const Field ZRN_FIELDS[DBF_ZRN_FIELDS] = {
    {"DATERC", 'D', 8},   {"TIMERC", 'C', 6},   {"DATETR", 'D', 8},   {"TIMETR", 'C', 6},
    {"DATECOST", 'D', 8}, {"TIMECOST", 'C', 6}, {"RKN", 'N', 16},     {"RKNCOST", 'N', 16},
    {"TYPE", 'N', 16},    {"UNIC", 'N', 16},    {"PRIOR", 'N', 16},   {"CATEG", 'N', 16},
    {"ROUTE", 'N', 16},   {"INDEX", 'N', 16},   {"ROUTEPOD", 'N', 16}, {"INDEXPOD", 'N', 16},
    {"COUNT", 'N', 16},   {"COST", 'N', 16},    {"DANNPOD", 'N', 16}, {"LINRCV", 'N', 16},
    {"LINTRN", 'N', 16},  {"NAPRRCV", 'N', 16}, {"NAPRSND", 'N', 16}, {"OFFSET", 'N', 16},
    {"YB", 'N', 16},      {"KASSNMB", 'C', 22}, {"AUTOANS", 'C', 22}, {"CXEMA", 'N', 16},
    {"SEND_UP", 'N', 16}, {"NUMRC", 'N', 16},   {"NUMTR", 'N', 16},
};

// A date and a time of seconds since 1970 (earlier times as 1990-01-01).
int put_moment(int fd, uint32_t t) {
  ZDATE d{};
  ZTIME tm{};
  ZUVunixtodos(t, &d, &tm);
  return f_put_date(fd, d) && f_put_time(fd, tm);
}

// A text up to its first zero byte (at most n bytes).
int put_text(int fd, const char* text, size_t n) {
  char t[23] = {};
  std::memcpy(t, text, n < 22 ? n : 22);
  return f_put_character(fd, t);
}

}  // namespace

// The offset goes into bytes 12 and 13 and then grows by the width: DATERC gets 1, TIMERC 1 + 8 =
// 9, DATETR 9 + 6 = 15. The last argument is ignored, so byte 17 stays 0.
int put_def_fld(int fd, const char* name, char type, int width, int) {
  uint8_t d[32] = {};
  for (int i = 0; i < 11 && name && name[i]; ++i) d[i] = uint8_t(std::toupper(uint8_t(name[i])));
  d[11] = uint8_t(type);
  le::put16(d + 12, FstDefDec);
  d[16] = uint8_t(width);
  FstDefDec = uint16_t(FstDefDec + width);
  rs_go();
  return put(fd, d, 32);
}

// 42 goes out as 0000000042 followed by six zero bytes, 16 bytes in all.
int f_put_numeric(int fd, long value) {
  char t[24] = {};
  std::snprintf(t, sizeof t, "%010ld", value);
  std::memset(t + 10, 0, 6);  // a value wider than 10 characters is cut
  rs_go();
  return put(fd, t, 16);
}

// Blanks fill the field up to 22 bytes; a null text gives a blank field.
int f_put_character(int fd, const char* text) {
  char t[22];
  std::memset(t, ' ', sizeof t);
  const size_t n = text ? strnlen(text, sizeof t) : 0;
  if (n) std::memcpy(t, text, n);
  return put(fd, t, 22);
}

int f_put_date(int fd, const ZDATE& date) {
  char t[16];
  std::snprintf(t, sizeof t, "%04d%02d%02d", date.da_year % 10000, date.da_mon % 100, date.da_day % 100);
  rs_go();
  return put(fd, t, 8);
}

int f_put_time(int fd, const ZTIME& time) {
  char t[8] = {};
  std::snprintf(t, sizeof t, "%02d:%02d", time.ti_hour % 100, time.ti_min % 100);
  t[5] = 0;
  rs_go();
  return put(fd, t, 6);
}

int f_put_delimiter(int fd, uint8_t byte) {
  rs_go();
  return put(fd, &byte, 1);
}

int put_dbf_header(int fd, uint16_t fields, uint16_t rec_size, uint32_t records) {
  uint8_t h[32] = {};
  h[0] = 3;
  h[1] = uint8_t(TEK_DAT.da_year - 1900);
  h[2] = uint8_t(TEK_DAT.da_mon);
  h[3] = uint8_t(TEK_DAT.da_day);
  le::put32(h + 4, records);
  // 31 fields give 32 + 992 + 1 = 1,025, the offset at which the first record starts.
  le::put16(h + 8, uint16_t(32 + 32 * fields + 1));
  le::put16(h + 10, rec_size);
  return put(fd, h, 32);
}

int def_dbf_ZRN(int fd) {
  // The count of 1 is provisional until write_EOF_DBF replaces it.
  if (!put_dbf_header(fd, DBF_ZRN_FIELDS, DBF_ZRN_RECORD, 1)) return 0;
  FstDefDec = 1;
  for (const Field& f : ZRN_FIELDS)
    if (!put_def_fld(fd, f.name, f.type, f.width, 0)) return 0;
  if (!f_put_delimiter(fd, 0x0D)) return 0;
  Nrec = 0;
  return 1;
}

int put_dbf_rec_ZRN(int fd, const t_asy& a) {
  const long numbers[17] = {a.rkn,       a.rkn_cost,  a.type,    long(a.unic), a.prt,    a.ctg,
                            a.route,     a.index,     a.route_pod, a.index_pod, a.count, a.cost,
                            a.dann_pod,  a.line_rc,   a.line_tr, a.napr_rc,    a.napr_tr};
  if (!f_put_delimiter(fd, 0x20) || !put_moment(fd, a.time_rc) || !put_moment(fd, a.time_tr) ||
      !put_moment(fd, a.time_cost))
    return 0;
  for (long v : numbers)
    if (!f_put_numeric(fd, v)) return 0;
  if (!f_put_numeric(fd, a.offset) || !f_put_numeric(fd, a.YB)) return 0;
  if (!put_text(fd, a.kass_number, sizeof a.kass_number) || !put_text(fd, a.auto_ans, sizeof a.auto_ans)) return 0;
  const long tail[4] = {a.pr_cx, a.pr_zas, a.num_rc, a.num_tr};
  for (long v : tail)
    if (!f_put_numeric(fd, v)) return 0;
  // Counted after the last field, so a record cut short by a failed write is not in Nrec.
  ++Nrec;
  return 1;
}

int write_EOF_DBF(int fd) {
  uint8_t h[32];
  // The whole header is read back so that only the count changes. The file position ends at 32, so
  // the end byte 0x1A must be put before this call.
  if (ZUV_lseek(fd, 0, 0) != 0 || ZUV_read(fd, h, 32) != 32) return 0;
  le::put32(h + 4, Nrec);
  if (ZUV_lseek(fd, 0, 0) != 0) return 0;
  return put(fd, h, 32);
}

namespace {
void dbf_reset() {
  FstDefDec = 1;
  Nrec = 0;
}
}  // namespace
RESET_ON(RESET_ROOMS, dbf_reset);
