// The centre's clock as every room reads and sets it: the checks of a date
// and a time, the setting of the program's clock with its offset file
// CLOCK.OFS (drive C: one decimal number of seconds), the clock's texts on
// row 1 of the title window and its lines in the protocol.
#include "run/clock.h"

#include <cstdio>
#include <cstdlib>

#include "console/syswin.h"
#include "console/window.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "platform/clock.h"
#include "protlog/protlog.h"

char T_BUF_TIME[12];
char BUF_DATE[12];
int16_t isSendNewDayADarx = 0;
void (*CLOCK_PROT_TRACE)(const char* text) = nullptr;
ClockHooks CLOCKHOOK{};

namespace {

constexpr const char* OFS_FILE = "C:\\CLOCK.OFS";

// n decimal digits of v (leading zeros) at p; returns the position after.
char* digits(char* p, unsigned v, int n) {
  for (int k = n - 1; k >= 0; --k, v /= 10) p[k] = char('0' + v % 10);
  return p + n;
}

}  // namespace

void clock_row1(const char* text, int x, uint8_t attr) { WN_outtxt(wn[0], text, x, 1, attr); }

void clock_prot(const char* text) {
  write_prot(text, -1);
  if (CLOCK_PROT_TRACE) CLOCK_PROT_TRACE(text);
}

void clock_prot_time() {
  write_prot_time(-1);
  if (CLOCK_PROT_TRACE) {
    char t[40];
    std::snprintf(t, sizeof t, "%02u.%02u.%04u %02u:%02u:%02u", unsigned(TEK_DAT.da_day) % 100,
                  unsigned(TEK_DAT.da_mon) % 100, unsigned(TEK_DAT.da_year) % 10000,
                  TEK_TIME.ti_hour % 100u, TEK_TIME.ti_min % 100u, TEK_TIME.ti_sec % 100u);
    CLOCK_PROT_TRACE(t);
  }
}

void write_dat(char* buf) {
  char* p = digits(buf, unsigned(TEK_DAT.da_day) % 100, 2);
  *p++ = '.';
  p = digits(p, unsigned(TEK_DAT.da_mon) % 100, 2);
  *p++ = '.';
  p = digits(p, unsigned(TEK_DAT.da_year) % 10000, 4);
  *p = 0;
}
void write_time(char* buf) {
  char* p = digits(buf, TEK_TIME.ti_hour % 100u, 2);
  *p++ = '.';
  p = digits(p, TEK_TIME.ti_min % 100u, 2);
  *p = 0;
}
void write_work(char* buf) {
  char* p = digits(buf, WORK_HOUR % 10000u, 4);
  *p++ = '.';
  p = digits(p, unsigned(WORK_TIME) % 100, 2);
  *p = 0;
}

void time_print() {
  write_time(BUF_DATE);
  clock_row1(BUF_DATE, 62, ATTR_CLOCK);
  write_dat(BUF_DATE);
  clock_row1(BUF_DATE, 50, ATTR_CLOCK);
  clock_row1("0000:00", 69, ATTR_CLOCK);
  char* p = digits(T_BUF_TIME, unsigned(TEK_DAT.da_day) % 100, 2);
  p = digits(p, unsigned(TEK_DAT.da_mon) % 100, 2);
  p = digits(p, unsigned(TEK_DAT.da_year) % 10000, 4);
  *p = 0;
}

int date_valid(int d, int m, int y) {
  static const int mdays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1991 || y > 2038 || m < 1 || m > 12 || d < 1) return 0;
  const int last = mdays[m - 1] + (m == 2 && LeapYear(uint16_t(y)) ? 1 : 0);
  return d <= last ? 1 : 0;
}

int time_valid(int h, int m, int s) { return h >= 0 && h <= 23 && m >= 0 && m <= 59 && s >= 0 && s <= 59 ? 1 : 0; }

void clock_set(const plat::WallTime& w) {
  plat::wall_set(w);
  time_read_dos();
  clock_offset_save();
  if (CLOCKHOOK.set_journal) CLOCKHOOK.set_journal();
}

int clock_offset_save() {
  int fd = ZUV_creat_new(OFS_FILE);  // a failed save keeps the old offset
  if (fd < 0) return 0;
  char buf[32];
  int n = std::snprintf(buf, sizeof buf, "%lld\r\n", static_cast<long long>(plat::wall_offset()));
  int w = ZUV_write(fd, buf, uint16_t(n));
  return ZUV_close_new(fd, OFS_FILE, w == n);
}

plat::WallTime tek_wall() {
  plat::WallTime w;
  w.year = TEK_DAT.da_year;
  w.month = TEK_DAT.da_mon;
  w.day = TEK_DAT.da_day;
  w.hour = TEK_TIME.ti_hour;
  w.minute = TEK_TIME.ti_min;
  w.second = TEK_TIME.ti_sec;
  return w;
}

int clock_offset_load() {
  int fd = ZUV_open(OFS_FILE, F_RDONLY);
  if (fd < 0) return 0;
  char buf[32] = {};
  int n = ZUV_read(fd, buf, sizeof buf - 1);
  ZUV_close(fd);
  if (n <= 0) return 0;
  buf[n] = 0;
  char* end = nullptr;
  long long v = std::strtoll(buf, &end, 10);
  if (end == buf) return 0;
  // A hundred years either way is the most an operator's setting can give.
  if (v > 3155760000LL || v < -3155760000LL) return 0;
  plat::wall_set_offset(v);
  time_read_dos();
  return 1;
}

// The reset: the clock texts empty, the new-day command not sent.
namespace {
void clock_reset() {
  T_BUF_TIME[0] = BUF_DATE[0] = 0;
  isSendNewDayADarx = 0;
}
}  // namespace
RESET_ON(RESET_SUPER, clock_reset);
