// The process kernel: slots and their fibers, the wait get_rs_p with the
// event selection, the portions of pending texts, the yields, the
// deferred-event queues, the idle body (see kernel.h). The sources of the
// selection other than the queues and the ring, the title bar's cell and
// the screen flush before sleeping are hooks lent by the rooms above
// (kernel/hooks.h, KHOOK defined here).
//
// Owns PROC_CONT (pool id 5), SBufGo and its rings (pool id 19) and the
// kernel globals. The selection and every pump handler it runs execute on
// the stack of the process that waits. Switching happens only here.
//
// Mended: a deferred queue that is full grows (doubling, up to Q_YPR_MAX
// places) rather than losing what comes next: a line's far end may give far
// more codes than Q_YPR_LINE while its process yields once (a burst that
// arrived at once from a fast link), and every one is the line's input. At
// Q_YPR_MAX, or when the pool has no room for a larger ring, it refuses
// further events (counted in YPR_LOST, the first refusal of each overflow
// written to the protocol) instead of writing over the oldest unread one and
// losing the rest of the queue; more than 1,024 slots (which the 10-bit line field of
// an event cannot address) are refused at creation.
#include "kernel/kernel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/hooks.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/fiber.h"
#include "platform/pump.h"

uint16_t P_LINE = 0;
SPROC* SP ZUV_SP_SYMBOL = nullptr;
SPROC* PROC_CONT = nullptr;
SIORS ACT_PROC{};
int16_t START_ZUV = 1;
int16_t FL_MACRO = 0;
int16_t isRESERV = 0;
uint16_t PROC_QLINE = 0;
uint16_t PROC_FON = 0;
uint16_t Q_YPR_LINE = 100;
uint16_t Q_YPR_MAX = 16384;
uint32_t YPR_LOST = 0;

// The hooks on the path of every event start as do-nothing defaults, so
// that the selection calls them without a test (kernel/hooks.h).
namespace {
int no_macro() { return 0; }
int no_key(uint16_t&, uint16_t&) { return 0; }
void no_cell() {}
constexpr int16_t kNone = 0, kNoLine = -1;
constexpr KernelHooks defaults() {
  KernelHooks h{};
  h.macro = no_macro;
  h.macro_file = &kNone;
  h.key = no_key;
  h.ring_event = ring_take;
  h.measuring[0] = h.measuring[1] = &kNone;
  h.measured_line = &kNoLine;
  h.resumed = no_cell;
  return h;
}
}  // namespace
constinit KernelHooks KHOOK = defaults();

namespace {

// The deferred-event queue of one process.
struct sSBufGo {
  uint16_t kyr;   // read index
  uint16_t kyw;   // write index
  uint16_t n;     // events held
  uint16_t cap;   // places of the ring: Q_YPR_LINE, more once it has grown
  SIORS* p;       // ring of cap events
  logical incl;   // the owner is inside rs_go: filled, not served
  logical empty;  // holds nothing and is not in the chain
  logical AttIn;  // an attention (204) is in the queue
  logical told;   // its overflow is reported (until it has drained)
  sSBufGo* next;
  sSBufGo* priv;
};

sSBufGo* SBufGo = nullptr;
uint16_t SBufGoN = 0;
sSBufGo* FirstGo = nullptr;
sSBufGo* EndGo = nullptr;
sSBufGo* CurrGo = nullptr;

// Events taken from the ring since the pump was last asked: the pump is
// polled for input once per round of this many events, and waited on
// whenever the sources run dry.
constexpr int ROUND = 64;
int g_round = 0;

// The turn of the group commit (platform/pump.h): the output the processes
// queue is held while the events that waited in the ring when the turn
// began still run, and leaves when they have all run (or when nothing is
// left to run: the pump's wait sends it), at the latest once it has waited
// two ticks of the pump (55 to 110 ms). Then the next turn begins with the
// events waiting now. So the answers of every line served in one sweep of
// the ring share one sync of each file, and a lone answer leaves as soon as
// its process waits again. (Asked at every event: counts only, no clock.)
uint32_t g_turn_mark = 0;  // READ_TAKEN at which the turn's events have run

void end_turn_when_run() {
  const int64_t age = plat::output_age();
  if (int32_t(READ_TAKEN - g_turn_mark) < 0 && age < 2) return;
  if (age >= 0) plat::pump_output();
  g_turn_mark = READ_TAKEN + uint32_t(Q_READ_S);
}

bool g_exiting = false;  // proc_exit_to_main has been called

// Thrown at the resume of a process whose body proc_restart replaced.
struct ProcRestart {};

bool valid_slot(int line) { return PROC_CONT && line >= 0 && line < PROC_QLINE; }

void slot_entry(int k) {
  for (;;) {
    try {
      SPROC& s = PROC_CONT[k];
      s.restart = 0;
      uint32_t w = s.waits;
      proc_body b = s.func ? s.func : f_null;
      b();
      // A body must not return; one that does is started again, but only
      // after a wait, so that it cannot hold the machine.
      if (PROC_CONT[k].waits == w) get_rs_p();
    } catch (ProcRestart&) {
    }
  }
}

bool make_fiber(int k) {
  return plat::fiber_create(k, [k] { slot_entry(k); }, "slot " + std::to_string(k));
}

// Resumes slot P_LINE from the running process (or from main); false when
// the slot has no fiber and no stack can be had for one.
bool resume_current() {
  int k = P_LINE;
  if (!plat::fiber_exists(k) && !make_fiber(k)) return false;
  plat::fiber_switch(k);
  return true;
}

void forget_yield(int me);

// Whether the event a process is resumed with is its own timer's.
bool own_timer(const SIORS& ev) { return ev.sourc == EV_TIMER && ev.s == CODE_TIMER; }

// A process whose body proc_restart replaced has forgotten where it was:
// what comes for it is dropped until its timer, which starts the new body.
bool restart_waits(int me) { return PROC_CONT[me].restart && !own_timer(ACT_PROC); }

// After the running process is resumed: a pending restart begins its body
// anew, with the yield the old body was in (if any) forgotten.
void arrived(int me) {
  P_LINE = uint16_t(me);
  SP = &PROC_CONT[me];
  if (PROC_CONT[me].restart) {
    forget_yield(me);
    throw ProcRestart{};
  }
}

// --- deferred queues -----------------------------------------------------

void FreeRsGo(sSBufGo* q) {
  if (q->priv) q->priv->next = q->next; else FirstGo = q->next;
  if (q->next) q->next->priv = q->priv; else EndGo = q->priv;
  if (CurrGo == q) CurrGo = q->next;
  q->next = q->priv = nullptr;
  q->empty = TRUE;
  q->incl = FALSE;
  q->AttIn = FALSE;
  q->told = FALSE;
  q->kyr = q->kyw = q->n = 0;
}

// The queue of a process restarted inside a yield or a pause: what it had
// deferred goes with the old body, and the queue is served again.
void forget_yield(int me) {
  if (!SBufGo || me >= SBufGoN) return;
  sSBufGo* q = &SBufGo[me];
  if (q->empty) q->incl = FALSE;
  else FreeRsGo(q);
}

void take_from(sSBufGo* q, SIORS* ev) {
  *ev = q->p[q->kyr];
  q->kyr = uint16_t((q->kyr + 1) % q->cap);
  --q->n;
  if (q->n == 0)
    FreeRsGo(q);
  else if (ev->s == CODE_ATTENTION)
    q->AttIn = FALSE;
}

void EnableRsGo() {
  if (SBufGo && P_LINE < SBufGoN) SBufGo[P_LINE].incl = TRUE;
}
void DisableRsGo() {
  if (SBufGo && P_LINE < SBufGoN) SBufGo[P_LINE].incl = FALSE;
}

// Posts the resume event of a yield for the running process; 0 when refused.
int post_resume() {
  uint8_t code = KHOOK.resume_code && P_LINE < PROC_QLINE ? KHOOK.resume_code(P_LINE) : 'C';
  return write_inp_rs(make_siors(EV_NOBOARD, P_LINE, code));
}

// --- the event selection -------------------------------------------------

void deliver(const SIORS& ev) {
  ACT_PROC = ev;
  P_LINE = ev.line;
  SP = &PROC_CONT[P_LINE];
}

// proc_switch: leaves the next event in ACT_PROC and its process in P_LINE.
void proc_switch() {
  for (;;) {
    if (FL_MACRO) {
      if (*KHOOK.macro_file && KHOOK.macro()) {
        FL_MACRO = 0;
        if (ACT_PROC.line < PROC_QLINE) {
          if (KHOOK.played) KHOOK.played(&ACT_PROC);
          deliver(ACT_PROC);
          return;
        }
        continue;
      }
    }
    FL_MACRO = 1;
    uint16_t scan = 0, cod = 0;
    if (KHOOK.key(scan, cod) && !(KHOOK.key_kept && KHOOK.key_kept(scan, cod))) {
      deliver(make_siors(EV_KEY, PROC_FON, uint8_t(cod), 0, scan));
      return;
    }
    SIORS ev;
    int got = TestRsGo(&ev);
    if (!got) {
      // The pump is asked for input and time while events wait; what the
      // processes queued for the lines waits for the end of the turn.
      if (++g_round >= ROUND) {
        g_round = 0;
        plat::pump_poll(false);
      }
      end_turn_when_run();
      got = KHOOK.ring_event(&ev);
    }
    if (got) {
      if (ev.line >= PROC_QLINE) continue;
      if (ev.sourc == EV_TIMER && ev.line == PROC_FON && ev.s == CODE_TIMER && KHOOK.console_timer)
        KHOOK.console_timer();
      deliver(ev);
      return;
    }
    // Nothing anywhere: let the screen catch up and sleep until something
    // happens (a descriptor, a platform call or the next tick).
    g_round = 0;
    if (KHOOK.before_sleep) KHOOK.before_sleep();
    plat::pump_wait();
  }
}

}  // namespace

// --- processes -------------------------------------------------------------

int proc_start_start(int n) {
  // Every slot number must fit the 10-bit line field of an event: with more
  // slots the clock's and the console's events would reach lines 0 and 1.
  if (n <= 0 || n > 1024) return 0;
  SPROC* t = static_cast<SPROC*>(give_mem(uint32_t(sizeof(SPROC)) * uint32_t(n), 5));
  if (!t) return 0;
  for (int k = 0; k < n; ++k) {
    t[k].line = uint16_t(k);
    t[k].func = f_null;
    t[k].stksize = int16_t(plat::FIBER_STACK > 32767 ? 32767 : plat::FIBER_STACK);
  }
  PROC_CONT = t;
  PROC_QLINE = uint16_t(n);
  PROC_FON = uint16_t(n - 1);
  return 1;
}

int proc_start_st(int line, proc_body body, int) {
  if (!valid_slot(line) || line == plat::fiber_current()) return 0;
  PROC_CONT[line].func = body ? body : f_null;
  PROC_CONT[line].restart = 0;
  return make_fiber(line) ? 1 : 0;
}

// The new body starts on the line's one-second timer (restart_waits).
int proc_restart(int line, proc_body body) {
  if (!valid_slot(line)) return 0;
  PROC_CONT[line].func = body ? body : f_null;
  if (plat::fiber_exists(line)) PROC_CONT[line].restart = 1;
  timer_start_n(line, 1);
  return 1;
}

void proc_go() {
  if (!PROC_CONT || plat::fiber_current() != -1) return;
  g_exiting = false;
  P_LINE = PROC_FON;
  ACT_PROC.line = PROC_FON & 0x3FF;
  SP = &PROC_CONT[PROC_FON];
  resume_current();
  // Back on main: a process has asked to leave the kernel.
}

void proc_exit_to_main() {
  if (plat::fiber_current() == -1) throw ProcExit{};
  g_exiting = true;
  plat::fiber_switch_main();
  // Nothing switches back to a process that has left the kernel except
  // kernel_reset, which unwinds it from inside fiber_switch_main.
  std::abort();
}

int get_rs_p() {
  int me = plat::fiber_current();
  if (me < 0 || !PROC_CONT) return 0;  // no process runs (the start-up on main)
  ++PROC_CONT[me].waits;
  for (;;) {
    proc_switch();
    SPROC& r = PROC_CONT[P_LINE];
    if (ACT_PROC.sourc == EV_LINE && ACT_PROC.s == CODE_READY && r.TEXT_PRINT) {
      if (*r.TEXT_PRINT == 0) {
        r.TEXT_PRINT = nullptr;
      } else {
        r.TEXT_PRINT = KHOOK.portion ? KHOOK.portion(P_LINE, r.TEXT_PRINT) : nullptr;
        continue;
      }
    }
    KHOOK.resumed();
    if (P_LINE == me || resume_current()) {
      if (restart_waits(me)) continue;
      break;
    }
    // The receiver cannot run (no stack for it): its event is dropped rather
    // than handed to the waiting process as if it were its own.
  }
  arrived(me);
  return 1;
}

int get_rs_px() {
  if (!PROC_CONT) return 0;
  proc_switch();
  return 1;
}

int wait_rs(uint8_t code) {
  get_rs_p();
  return ACT_PROC.sourc == EV_LINE && ACT_PROC.s == code ? 1 : 0;
}

// --- yields ----------------------------------------------------------------

int rs_go() {
  if (START_ZUV) return 1;
  if (rs_q_bufer() <= 0) return 1;
  if (plat::fiber_current() < 0) return 1;
  if (!post_resume()) return 0;
  EnableRsGo();
  for (;;) {
    get_rs_p();
    if (ACT_PROC.s == CODE_RESUME) break;
    WriteRsGo(ACT_PROC);
  }
  DisableRsGo();
  return 1;
}

int rs_go_fon() {
  if (START_ZUV || plat::fiber_current() < 0) return 1;
  if (!post_resume()) return 0;
  for (;;) {
    get_rs_p();
    if (ACT_PROC.s == CODE_RESUME || ACT_PROC.sourc == EV_KEY) break;
  }
  return 1;
}

int rs_go_timer() {
  if (START_ZUV || plat::fiber_current() < 0) return 1;
  if (!post_resume()) return 0;
  for (;;) {
    get_rs_p();
    if (ACT_PROC.s == CODE_RESUME) break;
    if (KHOOK.clock_yield) KHOOK.clock_yield(ACT_PROC);
  }
  return 1;
}

// --- waits ------------------------------------------------------------------

namespace {

// On main: the pump, until the time or the condition.
int wait_on_main(uint32_t ms, const std::function<bool(const SIORS*)>* cond) {
  const uint64_t until = plat::mono_ms() + ms;
  for (;;) {
    if (cond && (*cond)(nullptr)) return 1;
    if ((ms || !cond) && plat::mono_ms() >= until) return 0;
    if (KHOOK.before_sleep) KHOOK.before_sleep();
    plat::pump_wait();
  }
}

}  // namespace

void proc_pause(uint32_t ms) {
  if (plat::fiber_current() < 0 || !PROC_CONT) {
    wait_on_main(ms, nullptr);
    return;
  }
  const int me = P_LINE;
  timer_start_ms(me, ms);
  EnableRsGo();
  for (;;) {
    get_rs_p();
    if (own_timer(ACT_PROC)) break;
    WriteRsGo(ACT_PROC);
  }
  DisableRsGo();
}

int proc_wait(uint32_t ms, const std::function<bool(const SIORS* ev)>& cond) {
  if (plat::fiber_current() < 0 || !PROC_CONT) return wait_on_main(ms, &cond);
  const int me = P_LINE;
  if (ms) timer_start_ms(me, ms);
  for (;;) {
    get_rs_p();
    if (ms && own_timer(ACT_PROC)) return 0;
    if (cond(&ACT_PROC)) {
      if (ms) timer_end_n(me);
      return 1;
    }
  }
}

// --- deferred queues -------------------------------------------------------

int YprStart(uint16_t slots) {
  // One queue per process slot. The start-up makes the queues before the
  // processes and names their number; without one the slots already made
  // are counted.
  uint16_t n = slots > 0 ? slots : PROC_QLINE;
  if (n == 0 || Q_YPR_LINE == 0) return 0;
  sSBufGo* q = static_cast<sSBufGo*>(give_mem(uint32_t(sizeof(sSBufGo)) * n, 19));
  if (!q) return 0;
  for (uint16_t k = 0; k < n; ++k) {
    q[k].p = static_cast<SIORS*>(give_mem(uint32_t(sizeof(SIORS)) * Q_YPR_LINE, 19));
    if (!q[k].p) {
      for (uint16_t j = 0; j < k; ++j) free_mem(q[j].p, 19);
      free_mem(q, 19);
      return 0;
    }
    q[k].cap = Q_YPR_LINE;
    q[k].empty = TRUE;
  }
  SBufGo = q;
  SBufGoN = n;
  FirstGo = EndGo = CurrGo = nullptr;
  return 1;
}

namespace {

// A full queue takes a ring of twice its places (at most Q_YPR_MAX), its
// events copied over in order; false when it may not grow or the pool has
// no room.
bool grow(sSBufGo* q) {
  const uint32_t cap = std::min<uint32_t>(uint32_t(q->cap) * 2, Q_YPR_MAX);
  if (cap <= q->cap) return false;
  SIORS* p = static_cast<SIORS*>(give_mem(uint32_t(sizeof(SIORS)) * cap, 19));
  if (!p) return false;
  for (uint16_t k = 0; k < q->n; ++k) p[k] = q->p[(q->kyr + k) % q->cap];
  free_mem(q->p, 19);
  q->p = p;
  q->cap = uint16_t(cap);
  q->kyr = 0;
  q->kyw = uint16_t(q->n % cap);
  return true;
}

}  // namespace

int WriteRsGo(SIORS ev) {
  if (!SBufGo || P_LINE >= SBufGoN) return 0;
  sSBufGo* q = &SBufGo[P_LINE];
  if (ev.s == CODE_ATTENTION && q->AttIn) return 1;
  if (q->n >= q->cap && !grow(q)) {
    // Full: the event is refused; what is queued stays in order. The first
    // refusal goes to the protocol, with the event, so that a line left
    // waiting for a code that never came can be found; the next ones are
    // only counted until the queue has drained.
    ++YPR_LOST;
    if (!q->told && KHOOK.debug) {
      q->told = TRUE;
      char t[96];
      std::snprintf(t, sizeof t, "Очередь отложенных событий полна (%u): отвергнуто событие %02X/%03u"_866,
                    unsigned(q->cap), unsigned(ev.sourc), unsigned(ev.s));
      KHOOK.debug(0, int(P_LINE), t);
    }
    return 0;
  }
  q->p[q->kyw] = ev;
  q->kyw = uint16_t((q->kyw + 1) % q->cap);
  ++q->n;
  if (q->empty) {
    q->empty = FALSE;
    q->incl = TRUE;
    q->next = nullptr;
    q->priv = EndGo;
    if (EndGo) EndGo->next = q; else FirstGo = q;
    EndGo = q;
  }
  if (ev.s == CODE_ATTENTION) q->AttIn = TRUE;
  return q->n < q->cap || q->cap < Q_YPR_MAX ? 1 : 0;
}

int TestRsGo(SIORS* ev) {
  if (!FirstGo) return 0;
  sSBufGo* start = CurrGo ? CurrGo : FirstGo;
  sSBufGo* q = start;
  do {
    sSBufGo* nx = q->next ? q->next : FirstGo;
    if (!q->empty && !q->incl) {
      CurrGo = nx;
      take_from(q, ev);
      return 1;
    }
    q = nx;
  } while (q != start);
  return 0;
}

int TestRsGoLine(SIORS* ev) {
  if (!SBufGo || P_LINE >= SBufGoN) return 0;
  sSBufGo* q = &SBufGo[P_LINE];
  if (q->empty || q->incl) return 0;
  sSBufGo* cur = CurrGo;
  take_from(q, ev);
  if (cur != q) CurrGo = cur;
  return 1;
}

void kernel_fatal(int16_t n) {
  if (KHOOK.fatal) KHOOK.fatal(n);
  std::abort();  // the fatal hook never returns; without one there is no way on
}

// --- start of work -----------------------------------------------------------

void proc_wait_start_zuv() {
  if (!START_ZUV && !isRESERV) return;
  int me = P_LINE;
  timer_start_n(me, 1);
  for (;;) {
    get_rs_p();
    // On a reserve machine only some lines start (their line type).
    if (!START_ZUV && (!isRESERV || (KHOOK.works_on_reserve && KHOOK.works_on_reserve(me)))) break;
    if (ACT_PROC.sourc == EV_TIMER && ACT_PROC.s == CODE_TIMER) timer_start_n(me, 1);
  }
  timer_end_n(me);
}

void* init_loc_nul() { return init_loc(LOC_SIZE); }

void* init_loc(uint32_t size) {
  int me = P_LINE;
  void* loc = give_mem(size < LOC_SIZE ? LOC_SIZE : size, 0);
  if (!loc) kernel_fatal(64);
  if (KHOOK.loc_taken) KHOOK.loc_taken(me, loc);
  return loc;
}

// The idle body: spare slots and line types without a protocol.
void f_null() {
  init_loc_nul();
  proc_wait_start_zuv();
  if (KHOOK.idle_start) KHOOK.idle_start(ACT_PROC.line);
  for (;;) get_rs_p();
}

// --- reset -------------------------------------------------------------------

void kernel_reset() {
  if (plat::fiber_current() != -1) return;
  plat::fiber_destroy_all();
  end_driv();
  timers_free();
  if (SBufGo) {
    for (uint16_t k = 0; k < SBufGoN; ++k) free_mem(SBufGo[k].p, 19);
    free_mem(SBufGo, 19);
  }
  SBufGo = nullptr;
  SBufGoN = 0;
  FirstGo = EndGo = CurrGo = nullptr;
  if (PROC_CONT) free_mem(PROC_CONT, 5);
  PROC_CONT = nullptr;
  SP = nullptr;
  P_LINE = 0;
  ACT_PROC = SIORS{};
  START_ZUV = 1;
  FL_MACRO = 0;
  isRESERV = 0;
  PROC_QLINE = 0;
  PROC_FON = 0;
  YPR_LOST = 0;
  MEM_BAD_FREE = 0;
  g_round = 0;
  g_exiting = false;
  rs_read_null();
  g_turn_mark = READ_TAKEN;
  enableWriteToBufRead = FALSE;
  WORK_ZUV = FALSE;
}
