// Kernel timers, the program's clock and the tone sequences (see timers.h).
//
// Owns the tables TIMER and TIMER_L (pool ids 27, 28), the fast list
// TIMER_STRT (under 990 ms left) and the slow list TIMER_STRT_S, the clock
// TEK_DAT/TEK_TIME with its counters, the work-time counters, the sound
// state and the centre's tone sequences SOUND_*. timerint runs on the pump's tick, on the stack of the process
// whose wait runs the pump; it posts its events with write_inp_rs.
#include <cstdint>

#include "kernel/hooks.h"
#include "kernel/kernel.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "platform/clock.h"
#include "platform/pump.h"
#include "platform/screen.h"
#include "platform/sound.h"

// Turns the pump's 55 ms tick into timer events, a running clock and tones. time_start builds the
// tables and hangs timerint on the pump; each tick then advances the clock, walks the fast list,
// walks the slow list once per 990 ms and steps the tone. start picks a timer's list by its time
// left, and the slow walk moves a timer to the fast list near its end. Expiries and clock marks
// leave as EV_TIMER events through post.
extern const SSOUND SOUND_ATT[] = {{4000, 1}, {0, 0}};
extern const SSOUND SOUND_REQUEST[] = {{6000, 0}, {1000, 0}, {800, 0}, {600, 0}, {400, 0}, {0, 0}};
extern const SSOUND SOUND_DEBUG[] = {{400, 0}, {600, 0}, {800, 0}, {1000, 0}, {6000, 0}, {0, 0}};
extern const SSOUND SOUND_SAVE[] = {{400, 0}, {600, 0}, {800, 0}, {1000, 0}, {6000, 0}, {0, 0}};
extern const SSOUND SOUND_SYMB[] = {{20, 0}, {0, 0}};
extern const SSOUND SOUND_ERRS[] = {{500, 2}, {0, 0}};
extern const SSOUND SOUND_ABEND[] = {{600, 1},  {800, 1}, {1000, 1}, {6000, 1}, {1000, 1}, {800, 1},
                                     {600, 1},  {800, 1}, {1000, 1}, {6000, 1}, {0, 0}};

ZDATE TEK_DAT{1990, 1, 1};
ZTIME TEK_TIME{};
int16_t DISABLE_TIME = 0;
int16_t TIMER_PROC_SEC = -1;
int16_t COUNT_TIME = 0;
int16_t COUNT_T_S = 0;
int16_t WORK_SEC = 0;
int16_t WORK_TIME = 0;
uint16_t WORK_HOUR = 0;
int16_t PR_SOUND = 0;

namespace {

struct STIMER {
  int32_t timer_count;  // ms left (slow list: from the start of the current period)
  STIMER* sled;
  STIMER* pred;
  uint16_t line : 11;
  uint16_t type : 2;     // 0 normal, 1 long
  uint16_t link : 2;     // 0 fast list, 1 slow list
  uint16_t timer_on : 1;
};

STIMER* TIMER = nullptr;
STIMER* TIMER_L = nullptr;
int TIMER_Q_LINE = 0;
STIMER* TIMER_STRT = nullptr;    // fast list
STIMER* TIMER_STRT_S = nullptr;  // slow list
int g_tick_id = 0;

const SSOUND* YK_SOUND = nullptr;
const SSOUND* FST_SOUND = nullptr;
int16_t COUNT_SOUND = 0;
int16_t REPEAT_SOUND = 0;

const int8_t q_day[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

STIMER* timer_of(int line, bool longt) {
  if (line < 0 || line >= TIMER_Q_LINE) return nullptr;
  STIMER* t = longt ? TIMER_L : TIMER;
  return t ? &t[line] : nullptr;
}

// The list head is chosen by the entry's link field, so an entry must be taken out before push
// rewrites that field. A timer that is not running is left alone. The links are cleared here, so a
// walk has to save sled first.
void time_delete(STIMER* t) {
  if (!t->timer_on) return;
  STIMER*& head = t->link ? TIMER_STRT_S : TIMER_STRT;
  if (t->pred) t->pred->sled = t->sled; else head = t->sled;
  if (t->sled) t->sled->pred = t->pred;
  t->sled = t->pred = nullptr;
  t->timer_on = 0;
}

void push(STIMER*& head, STIMER* t, int link) {
  t->link = uint16_t(link);
  t->pred = nullptr;
  t->sled = head;
  if (head) head->pred = t;
  head = t;
}

void time_include(STIMER* t) {
  if (t->timer_count < 990) {
    push(TIMER_STRT, t, 0);
  } else {
    // The next slow pass takes off a full 990 ms although part of the period is already gone, so
    // that part is added first. With COUNT_T_S at 330, a timer of 5000 is stored as 5330; the pass
    // 660 ms later leaves 4340, which is 5000 - 660.
    t->timer_count += COUNT_T_S;
    push(TIMER_STRT_S, t, 1);
  }
  t->timer_on = 1;
}

void start(int line, bool longt, int32_t ms) {
  STIMER* t = timer_of(line, longt);
  if (!t) return;
  time_delete(t);
  t->type = longt ? 1 : 0;
  t->timer_count = ms;
  time_include(t);
}

void post(int line, uint8_t raw) { write_inp_rs(make_siors(EV_TIMER, uint16_t(line), raw)); }

void expire(STIMER* t) {
  time_delete(t);
  post(t->line, t->type ? 'z' : '|');
}

void separator(uint8_t ch) {
  plat::Cell& c = plat::screen_cell(1, 64);
  c.ch = ch;
  c.attr = 0x1F;
}

// One second of the clock and of the work time.
void time_inc() {
  if (++WORK_SEC >= 60) {
    WORK_SEC = 0;
    if (++WORK_TIME >= 60) {
      WORK_TIME = 0;
      ++WORK_HOUR;
    }
  }
  if (++TEK_TIME.ti_sec < 60) return;
  TEK_TIME.ti_sec = 0;
  if (++TEK_TIME.ti_min < 60) return;
  TEK_TIME.ti_min = 0;
  if (++TEK_TIME.ti_hour < 24) return;
  TEK_TIME.ti_hour = 0;
  // Midnight: the next day.
  int m = TEK_DAT.da_mon;
  int d = TEK_DAT.da_day;
  // On 28 February of a leap year the day becomes 29. A day later this test fails, and 29 >= 28 in
  // the next branch gives 1 March.
  if (m == 2 && d == 28 && LeapYear(uint16_t(TEK_DAT.da_year))) {
    TEK_DAT.da_day = 29;
  } else if (m < 1 || m > 12 || d >= q_day[m - 1]) {
    TEK_DAT.da_day = 1;
    if (m >= 12 || m < 1) {
      TEK_DAT.da_mon = 1;
      ++TEK_DAT.da_year;
    } else {
      TEK_DAT.da_mon = int8_t(m + 1);
    }
  } else {
    TEK_DAT.da_day = int8_t(d + 1);
  }
  // The raw code is the one expire posts for a long timer, so the clock process gets midnight and
  // its own long expiry alike.
  if (TIMER_PROC_SEC != -1) post(TIMER_PROC_SEC, 'z');
}

void timer_tik() {
  COUNT_TIME = int16_t(COUNT_TIME + 55);
  if (COUNT_TIME >= 750 && !DISABLE_TIME) separator(' ');
  if (COUNT_TIME >= 1000) {
    if (!DISABLE_TIME) {
      separator(':');
      time_inc();
      if (TIMER_PROC_SEC != -1) post(TIMER_PROC_SEC, '}');
    }
    // The remainder is carried over: 19 ticks give 1045, and the next second starts at 45. This
    // also runs while DISABLE_TIME is set, so the seconds passed then are dropped, not made up
    // later.
    COUNT_TIME = int16_t(COUNT_TIME - 1000);
  }
}

void start_note(const SSOUND* n) {
  YK_SOUND = n;
  COUNT_SOUND = n->time;
  plat::sound_tone(n->friqw);
}

void sound_tick() {
  if (!PR_SOUND) return;
  // Times of 0 and 1 both end at the next tick, since the count drops to 0 or below at once; a
  // time of 2 lasts one tick more.
  if (--COUNT_SOUND > 0) return;
  const SSOUND* n = YK_SOUND + 1;
  if (n->friqw == 0) {
    if (--REPEAT_SOUND > 0) {
      start_note(FST_SOUND);
      return;
    }
    plat::sound_tone(0);
    PR_SOUND = 0;
    return;
  }
  start_note(n);
}

void sound_begin(const SSOUND* seq, int16_t n) {
  // sound_tick looks for the end mark from the second note on, so a sequence that starts with the
  // mark must be refused here, or reading would run past it.
  if (!seq || seq->friqw == 0 || n <= 0) return;
  FST_SOUND = seq;
  REPEAT_SOUND = n;
  PR_SOUND = 1;
  plat::sound_sequence_begin();
  start_note(seq);
}

}  // namespace

void timerint() {
  timer_tik();
  for (STIMER* t = TIMER_STRT; t;) {
    STIMER* nx = t->sled;
    t->timer_count -= 55;
    // Less than one tick left counts as expired. A start of 165 ms goes 110, 55, 0 and expires at
    // the third tick; 100 ms drops to 45 and expires at the first.
    if (t->timer_count < 55) expire(t);
    t = nx;
  }
  COUNT_T_S = int16_t(COUNT_T_S + 55);
  if (COUNT_T_S >= 990) {
    COUNT_T_S = 0;
    for (STIMER* t = TIMER_STRT_S; t;) {
      STIMER* nx = t->sled;
      t->timer_count -= 990;
      if (t->timer_count < 55) {
        expire(t);
      } else if (t->timer_count < 990) {
        // With less than a period left, the timer must be counted tick by tick. The fast walk of
        // this tick is already over, so it loses its next 55 ms only at the next tick.
        time_delete(t);
        push(TIMER_STRT, t, 0);
        t->timer_on = 1;
      }
      t = nx;
    }
  }
  sound_tick();
}

void time_read_dos() {
  plat::WallTime w = plat::wall_now();
  TEK_DAT.da_year = int16_t(w.year);
  TEK_DAT.da_mon = int8_t(w.month);
  TEK_DAT.da_day = int8_t(w.day);
  TEK_TIME.ti_hour = uint8_t(w.hour);
  TEK_TIME.ti_min = uint8_t(w.minute);
  TEK_TIME.ti_sec = uint8_t(w.second);
  TEK_TIME.ti_hund = uint8_t(w.hundredths);
}

int time_start(int n, int clock_proc) {
  timers_free();
  // The highest index must fit the 11-bit line field, which ends at 2047. A refused n still leaves
  // the old tables freed.
  if (n <= 0 || n > 2048) return 0;
  TIMER = static_cast<STIMER*>(give_mem(uint32_t(sizeof(STIMER)) * uint32_t(n), 27));
  if (!TIMER) kernel_fatal(116);
  TIMER_L = static_cast<STIMER*>(give_mem(uint32_t(sizeof(STIMER)) * uint32_t(n), 28));
  if (!TIMER_L) kernel_fatal(117);
  for (int k = 0; k < n; ++k) {
    TIMER[k].line = uint16_t(k);
    TIMER_L[k].line = uint16_t(k);
    TIMER_L[k].type = 1;
  }
  TIMER_Q_LINE = n;
  TIMER_STRT = TIMER_STRT_S = nullptr;
  TIMER_PROC_SEC = int16_t(clock_proc);
  time_read_dos();
  // timers_free leaves the tick hung, so without this a second time_start would have timerint run
  // twice per tick and the clock at double speed.
  if (g_tick_id) plat::cancel_tick(g_tick_id);
  g_tick_id = plat::on_tick(timerint);
  return 1;
}

void end_driv() {
  if (g_tick_id) plat::cancel_tick(g_tick_id);
  g_tick_id = 0;
}

void timers_free() {
  if (TIMER) free_mem(TIMER, 27);
  if (TIMER_L) free_mem(TIMER_L, 28);
  TIMER = TIMER_L = nullptr;
  TIMER_Q_LINE = 0;
  TIMER_STRT = TIMER_STRT_S = nullptr;
  TIMER_PROC_SEC = -1;
  COUNT_TIME = COUNT_T_S = 0;
  DISABLE_TIME = 0;
  WORK_SEC = WORK_TIME = 0;
  WORK_HOUR = 0;
  PR_SOUND = 0;
  YK_SOUND = FST_SOUND = nullptr;
  plat::sound_tone(0);
}

// Zero or less becomes 1 ms, which expires at the next tick instead of being refused.
void timer_start_n(int line, int16_t n) { start(line, false, n <= 0 ? 1 : int32_t(n) * 1000); }
void timer_start_n_55(int line, int16_t n) { start(line, false, n <= 0 ? 1 : int32_t(n) * 55); }
void timer_start_ms(int line, uint32_t ms) {
  start(line, false, ms == 0 ? 1 : ms > 0x7FFFFFFFu ? 0x7FFFFFFF : int32_t(ms));
}
void timer_start_l(int line, int16_t n) { start(line, true, n <= 0 ? 1 : int32_t(n) * 10000); }

int timer_end_n(int line) {
  if (STIMER* t = timer_of(line, false)) time_delete(t);
  return 0;
}

void timer_end_l(int line) {
  if (STIMER* t = timer_of(line, true)) time_delete(t);
}

int is_timer_on(int line) {
  STIMER* t = timer_of(line, false);
  return t && t->timer_on ? 1 : 0;
}

int is_timer_l_on(int line) {
  STIMER* t = timer_of(line, true);
  return t && t->timer_on ? 1 : 0;
}

void sound_start(const SSOUND* seq, int16_t n) {
  if (PR_SOUND) return;
  sound_begin(seq, n);
}

void sound_start_sys(const SSOUND* seq, int16_t n) {
  // What plays stops, even when the new sequence has no note to play.
  if (PR_SOUND) plat::sound_tone(0);
  PR_SOUND = 0;
  sound_begin(seq, n);
}
