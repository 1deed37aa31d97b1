// The operator's setting of date and time: the date and time of row 1 of
// the title window are edited in place (the digits only, the separators and
// the gap skipped), checked against the program's clock (a date or a time
// before now asks for confirmation), and set as the program's clock. The
// clock stands still while the editor is open; a wrong date or time
// changes nothing and says so.
#include "operator/setclock.h"

#include <cstring>

#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"
#include "console/wnfmt.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "run/clock.h"
#include "run/run.h"
#include "store/store.h"

char DATTIM_BUF[18];
int16_t TIME_TX = 50;
int16_t TIME_TTX = 0;

namespace {

constexpr uint8_t ATTR_EDIT = 0x71;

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
  clock_row1(t, 50, ATTR_EDIT);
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
      clock_prot_time();
      clock_prot("Коррект сист даты/времени:"_866);
      plat::WallTime w;
      w.day = num(t, 2);
      w.month = num(t + 3, 2);
      w.year = num(t + 6, 4);
      w.hour = num(t + 12, 2);
      w.minute = num(t + 15, 2);
      w.second = 0;
      clock_set(w);
      time_print();
      clock_prot_time();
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

// The reset: no editing copy, the editing column at the date's start.
namespace {
void set_clock_reset() {
  DATTIM_BUF[0] = 0;
  TIME_TX = 50;
  TIME_TTX = 0;
}
}  // namespace
RESET_ON(RESET_ROOMS, set_clock_reset);
