// The clock process: the per-second and per-minute work of the centre, the
// clock on row 1 of the title window, and the operator's setting of date and
// time.
//
// Owns the clock texts and the editing copy (T_BUF_TIME, BUF_DATE,
// DATTIM_BUF, TIME_TX, TIME_TTX), the second counters, isSendNewDayADarx and
// the clock offset file CLOCK.OFS (drive C: one decimal number of seconds).
// Called by the kernel (time_diag_start as the body of slot NLINES_TIME,
// SaveSecEvent from rs_go_timer, through the clock_yield hook) and by the centre information window
// (zd_data). Fails softly: no memory for the local data is message 64 and
// the end of the program; a wrong date or time changes nothing and says so;
// a clock more than a minute off the host's is reported in the protocol
// every hour and left as it is.
#include "super/clockproc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/services.h"
#include "console/kb.h"
#include "console/window.h"
#include "exchange/exchange.h"
#include "files/files.h"
#include "kernel/hooks.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "operator/infoscreen.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "protlog/protlog.h"
#include "standby/standby.h"
#include "stat/stat.h"
#include "store/store.h"
#include "super/fon.h"
#include "super/start.h"
#include "tables/desln.h"
#include "tables/params.h"
#include "titlebar/cells.h"

char T_BUF_TIME[12];
char BUF_DATE[12];
char DATTIM_BUF[18];
int16_t TIME_TX = 50;
int16_t TIME_TTX = 0;
int16_t TIME_SOUND_SAVE = 0, TIME_QUE = 0, TIME_SCHEM = 0, S_10 = 0;
int16_t S_SYS = 0, S_QUE = 0, S_PASP = 0, S_COMM = 0, S_KK_STAT = 0;
int16_t isSendNewDayADarx = 0;
void (*CLOCK_PROT_TRACE)(const char* text) = nullptr;

namespace {

constexpr uint8_t ATTR_CLOCK = 0x1F;
constexpr uint8_t ATTR_EDIT = 0x71;
constexpr const char* OFS_FILE = "C:\\CLOCK.OFS";

void prot(const char* text) {
  write_prot(text, -1);
  if (CLOCK_PROT_TRACE) CLOCK_PROT_TRACE(text);
}

void prot_time() {
  write_prot_time(-1);
  if (CLOCK_PROT_TRACE) {
    char t[40];
    std::snprintf(t, sizeof t, "%02u.%02u.%04u %02u:%02u:%02u", unsigned(TEK_DAT.da_day) % 100,
                  unsigned(TEK_DAT.da_mon) % 100, unsigned(TEK_DAT.da_year) % 10000,
                  TEK_TIME.ti_hour % 100u, TEK_TIME.ti_min % 100u, TEK_TIME.ti_sec % 100u);
    CLOCK_PROT_TRACE(t);
  }
}

void row1(const char* text, int x, uint8_t attr) { WN_outtxt(wn[0], text, x, 1, attr); }

// Flushes a store file whose counter has reached its period.
void flush_due(int16_t& count, int16_t period, int16_t fd, int16_t fd2 = -1) {
  if (count < period) return;
  count = 0;
  if (fd >= 0) ZUV_flush(fd);
  if (fd2 >= 0) ZUV_flush(fd2);
}

// The program's clock as local seconds.
int64_t tek_secs() { return plat::wall_to_secs(tek_wall()); }

// Hourly: a small difference is taken over silently, a larger one is only
// reported, so that an operator's deliberate setting is never undone.
void compare_with_dos() {
  plat::WallTime d = plat::wall_now();
  d.hundredths = 0;
  int64_t diff = plat::wall_to_secs(d) - tek_secs();
  if (diff < 0) diff = -diff;
  if (diff < 60) {
    time_read_dos();
    return;
  }
  prot(alarm_row());
  prot("Скорректируйте время БРУМ. Расхождение с системным более минуты !"_866);
}

// The per-second work once the start-up is over (steps 3.1-3.11).
void second_work() {
  viz_work();
  SaveSecEvent();
  if (TIME_SOUND_SAVE >= 20) {
    if (SAVE_CNF) sound_start(SOUND_SAVE, 1);
    TIME_SOUND_SAVE = 0;
  }
  if (TIME_QUE >= 10) {
    corr_que_time(TIME_QUE);
    TIME_QUE = 0;
  }
  if (TIME_SCHEM >= 10) {
    prow_schem(TIME_SCHEM);
    TIME_SCHEM = 0;
  }
  if (S_10 >= 3) {
    proiz_inf();
    inf_attention();
    att_all();
    CheckABENDinRSV();
    S_10 = 0;
  }
  flush_due(S_SYS, FLUSH_SYS, F_SYS);
  flush_due(S_QUE, FLUSH_QUE, F_QUE);
  flush_due(S_PASP, FLUSH_PASP, F_PASP);
  flush_due(S_COMM, FLUSH_COMM, F_COMM);
  flush_due(S_KK_STAT, FLUSH_KK_STAT, F_KK_STAT, F_KK_STS);
  inf_mem();
  diag_vob_time();
  const int sec = TEK_TIME.ti_sec, min = TEK_TIME.ti_min, hour = TEK_TIME.ti_hour;
  if (sec == 0) {
    stat_minute();
    sob_tim_min();
  }
  if (sec == 13 && !(hour == 0 && min <= 6) && isSendNewDayADarx == 0) SendNewDayADarx();
  if (min == 33 && sec == 33) compare_with_dos();
}

// Editing positions of the date and time on row 1: the separators and the
// gap are skipped.
bool editable(int col) { return col >= 50 && col <= 66 && col != 52 && col != 55 && col != 60 && col != 61 && col != 64; }

int step(int col, int dir) {
  do {
    col += dir;
    if (col > 66) col = 50;
    if (col < 50) col = 66;
  } while (!editable(col));
  return col;
}

void show_edit() {
  char t[18];
  std::memcpy(t, DATTIM_BUF, 17);
  t[17] = 0;
  row1(t, 50, ATTR_EDIT);
  WN_cursor(wn[0], TIME_TX, 1);
}

// Edits DATTIM_BUF on row 1. Returns 1 on Enter, 0 on Esc or a window key
// (left in KB_SCAN for the console).
int time_red() {
  TIME_TX = 50;
  TIME_TTX = 0;
  show_edit();
  int result = 0;
  for (;;) {
    KB_wait(KB_SCAN, KB_COD);
    if (zuv_end_requested()) break;
    if (stat_c_a()) continue;
    if (prow_c_a()) break;
    if (KB_SCAN == SC_ESC) break;
    if (KB_SCAN == SC_ENTER) {
      result = 1;
      break;
    }
    if (KB_COD == 0 && (KB_SCAN == SC_LEFT || KB_SCAN == SC_RIGHT)) {
      TIME_TX = int16_t(step(TIME_TX, KB_SCAN == SC_LEFT ? -1 : 1));
    } else if (KB_COD >= '0' && KB_COD <= '9') {
      DATTIM_BUF[TIME_TX - 50] = char(KB_COD);
      TIME_TX = int16_t(step(TIME_TX, 1));
    } else {
      sound_start(SOUND_ERRS, 1);
    }
    TIME_TTX = int16_t(TIME_TX - 50);
    show_edit();
  }
  // The clock's colour over all 17 columns, the gap between date and time too.
  WN_atrlin(wn[0], 50, 1, 17, ATTR_CLOCK);
  SW_cursor_del();
  return result;
}

int num(const char* p, int n) {
  int v = 0;
  for (int k = 0; k < n; ++k) {
    if (p[k] < '0' || p[k] > '9') return -1;
    v = v * 10 + (p[k] - '0');
  }
  return v;
}

void fill_dattim() {
  char t[24];
  write_dat(t);
  std::memcpy(DATTIM_BUF, t, 10);
  DATTIM_BUF[10] = DATTIM_BUF[11] = ' ';
  write_time(t);
  std::memcpy(DATTIM_BUF + 12, t, 5);
  DATTIM_BUF[17] = 0;
}

}  // namespace

namespace {

// n decimal digits of v (leading zeros) at p; returns the position after.
char* digits(char* p, unsigned v, int n) {
  for (int k = n - 1; k >= 0; --k, v /= 10) p[k] = char('0' + v % 10);
  return p + n;
}

}  // namespace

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
  row1(BUF_DATE, 62, ATTR_CLOCK);
  write_dat(BUF_DATE);
  row1(BUF_DATE, 50, ATTR_CLOCK);
  row1("0000:00", 69, ATTR_CLOCK);
  char* p = digits(T_BUF_TIME, unsigned(TEK_DAT.da_day) % 100, 2);
  p = digits(p, unsigned(TEK_DAT.da_mon) % 100, 2);
  p = digits(p, unsigned(TEK_DAT.da_year) % 10000, 4);
  *p = 0;
}

void print_work() {
  char t[12];
  write_work(t);
  row1(t, 69, ATTR_CLOCK);
}

void SaveSecEvent() {
  ++TIME_SOUND_SAVE;
  ++TIME_QUE;
  ++TIME_SCHEM;
  ++S_10;
  ++S_SYS;
  ++S_QUE;
  ++S_PASP;
  ++S_COMM;
  ++S_KK_STAT;
  if (TEK_TIME.ti_sec == 0) {
    char t[12];
    write_dat(t);
    row1(t, 50, ATTR_CLOCK);
    write_time(t);
    row1(t, 62, ATTR_CLOCK);
  }
  if (WORK_SEC == 0) print_work();
}

// What the clock process's yield (the kernel's rs_go_timer) keeps serving:
// the day change and the second.
namespace {
void clock_yield(const SIORS& ev) {
  if (ev.sourc == EV_TIMER && ev.s == CODE_TIMER_L) stat_signal();
  else if (ev.sourc == EV_TIMER && ev.s == CODE_SECOND) SaveSecEvent();
}
}  // namespace
KERNEL_HOOK(clock_yield, clock_yield);

void time_diag_event() {
  if (DISABLE_TIME) return;
  if (ACT_PROC.sourc != EV_TIMER) return;
  if (ACT_PROC.s == CODE_TIMER_L) {
    stat_signal();
  } else if (ACT_PROC.s == CODE_SECOND && START_ZUV == 0) {
    second_work();
  }
}

void time_diag() {
  time_read_dos();
  sob_tim_hour();
  for (;;) {
    get_rs_p();
    time_diag_event();
  }
}

void time_diag_start() {
  init_loc_nul();
  time_print();
  time_diag();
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
  if (!isRESERV && isUnderLAN) SaveTmrForRsv(21);
}

int zd_check(const char* t, bool confirm_date, bool confirm_time) {
  const int d = num(t, 2), m = num(t + 3, 2), y = num(t + 6, 4);
  if (!date_valid(d, m, y)) return 1;
  const long now_date = long(TEK_DAT.da_year) * 10000 + TEK_DAT.da_mon * 100 + TEK_DAT.da_day;
  if (long(y) * 10000 + m * 100 + d < now_date && !confirm_date) return 2;
  const int h = num(t + 12, 2), mi = num(t + 15, 2);
  if (!time_valid(h, mi, 0)) return 3;
  const int now_min = TEK_TIME.ti_hour * 60 + TEK_TIME.ti_min;
  if (now_min - (h * 60 + mi) > 10 && !confirm_time) return 4;
  return 0;
}

int zd_data() {
  fill_dattim();
  DISABLE_TIME = 1;
  // Every way out below clears DISABLE_TIME again: the clock must never
  // stay stopped after the editor.
  bool applied = false;
  if (time_red()) {
    char msg[96];
    const char* t = DATTIM_BUF;
    bool ok = true;
    int r = zd_check(t, false, false);
    if (r == 1) {
      wn_sprintf(msg, sizeof msg, "Ошибка ввода текущей даты: %.10s"_866, t);
      t_ask(0, msg);
      ok = false;
    }
    if (ok && r == 2) {
      wn_sprintf(msg, sizeof msg, "Подтвердите ввод(Y/N): %.10s"_866, t);
      ok = t_ask(0, msg) == 1;
      if (ok) r = zd_check(t, true, false);
    }
    if (ok && r == 3) {
      wn_sprintf(msg, sizeof msg, "Ошибка ввода текущего времени: %.02s:%.02s"_866, t + 12, t + 15);
      t_error(0, msg);
      ok = false;
    }
    if (ok && r == 4) {
      wn_sprintf(msg, sizeof msg, "Подтвердите ввод (Y/N): %.02s:%.02s"_866, t + 12, t + 15);
      ok = t_ask(0, msg) == 1;
    }
    if (ok) {
      prot_time();
      prot("Коррект сист даты/времени:"_866);
      plat::WallTime w;
      w.day = num(t, 2);
      w.month = num(t + 3, 2);
      w.year = num(t + 6, 4);
      w.hour = num(t + 12, 2);
      w.minute = num(t + 15, 2);
      w.second = 0;
      clock_set(w);
      time_print();
      prot_time();
      sob_tim_min();
      applied = true;
    }
  }
  // The clock stood still while the editor was open: unless a new time was
  // set, it takes the host's clock again.
  if (!applied) time_read_dos();
  time_print();
  DISABLE_TIME = 0;
  return 9;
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

// The reset: the clock texts empty, every counter of the clock process 0.
namespace {
void clock_process_reset() {
  T_BUF_TIME[0] = BUF_DATE[0] = DATTIM_BUF[0] = 0;
  TIME_TX = 50;
  TIME_TTX = 0;
  TIME_SOUND_SAVE = TIME_QUE = TIME_SCHEM = S_10 = 0;
  S_SYS = S_QUE = S_PASP = S_COMM = S_KK_STAT = 0;
  isSendNewDayADarx = 0;
}
}  // namespace
RESET_ON(RESET_SUPER, clock_process_reset);
