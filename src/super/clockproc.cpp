// The clock process: the per-second and per-minute work of the centre and
// the clock on row 1 of the title window (its texts and the program's clock
// itself: run/clock.h; the operator's setting: operator/setclock.h).
//
// Owns the second counters. Called by the kernel (time_diag_start as the
// body of slot NLINES_TIME, SaveSecEvent from rs_go_timer, through the
// clock_yield hook). Fails softly: no memory for the local data is message
// 64 and the end of the program; a clock more than a minute off the host's
// is reported in the protocol every hour and left as it is.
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

int16_t TIME_SOUND_SAVE = 0, TIME_QUE = 0, TIME_SCHEM = 0, S_10 = 0;
int16_t S_SYS = 0, S_QUE = 0, S_PASP = 0, S_COMM = 0, S_KK_STS = 0;

namespace {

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
  clock_prot(alarm_row());
  clock_prot("Скорректируйте время БРУМ. Расхождение с системным более минуты !"_866);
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
  flush_due(S_KK_STS, FLUSH_KK_STAT, F_KK_STAT, F_KK_STS);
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

}  // namespace

void print_work() {
  char t[12];
  write_work(t);
  clock_row1(t, 69, ATTR_CLOCK);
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
  ++S_KK_STS;
  if (TEK_TIME.ti_sec == 0) {
    char t[12];
    write_dat(t);
    clock_row1(t, 50, ATTR_CLOCK);
    write_time(t);
    clock_row1(t, 62, ATTR_CLOCK);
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

// The operator's setting of the clock on a main machine under a LAN: the
// journal event for the reserve.
namespace {
void clock_set_journal() {
  if (!isRESERV && isUnderLAN) SaveTmrForRsv(21);
}
}  // namespace
CLOCK_HOOK(set_journal, clock_set_journal);


// The reset: the clock texts empty, every counter of the clock process 0.
namespace {
void clock_process_reset() {
  TIME_SOUND_SAVE = TIME_QUE = TIME_SCHEM = S_10 = 0;
  S_SYS = S_QUE = S_PASP = S_COMM = S_KK_STS = 0;
}
}  // namespace
RESET_ON(RESET_SUPER, clock_process_reset);
