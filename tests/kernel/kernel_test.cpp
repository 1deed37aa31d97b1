// The process kernel driven for real: slots on fibers, the event selection,
// the yields with their deferred queues, the start of work and the pool.
#include "kfix.h"

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/hooks.h"
#include "platform/cp866.h"
#include "tables/desln.h"

using namespace kt;

TEST_F(Kernel, EventsReachOnlyTheirOwnProcess) {
  boot(5);  // lines 0-2, clock 3, console 4
  std::vector<SIORS> console_got;
  run([&] {
    post(0, 1);
    post(1, 2);
    post(2, 3);
    post(300, 9);  // no such slot: dropped by the selection
    post(0, 4);
    post(4, 99);
    SIORS e = wait_for([](const SIORS&) { return true; });
    console_got.push_back(e);
  });
  ASSERT_EQ(console_got.size(), 1u);
  EXPECT_EQ(console_got[0].s, 99);
  EXPECT_EQ(console_got[0].line, 4);
  for (auto& s : seen())
    if (s.ev.sourc == EV_CMD) {
      EXPECT_EQ(s.proc, s.ev.line);
    }
  EXPECT_EQ(codes_of(0), (std::vector<int>{1, 4}));
  EXPECT_EQ(codes_of(1), std::vector<int>{2});
  EXPECT_EQ(codes_of(2), std::vector<int>{3});
}

TEST_F(Kernel, SecondStartUpInTheSameProcess) {
  for (int round = 0; round < 3; ++round) {
    kernel_reset();
    seen().clear();
    boot(4);
    run([] {
      post(1, 7);
      post(3, 1);
      wait_for([](const SIORS& e) { return e.s == 1; });
    });
    EXPECT_EQ(codes_of(1), std::vector<int>{7}) << "round " << round;
  }
}

// --- yields ------------------------------------------------------------------

namespace {
std::vector<int> g_after;   // codes line 0 saw after its yield
int g_yield_result = -1;
int16_t g_ring_before = 0, g_ring_after = 0;

void yielder() {
  // First event: the go command.
  while (!(ACT_PROC.sourc == EV_CMD && ACT_PROC.s == 100)) get_rs_p();
  g_yield_result = rs_go();
  // Something for us that arrives after the deferred events.
  post(0, 50);
  for (;;) {
    get_rs_p();
    if (ACT_PROC.sourc == EV_CMD) g_after.push_back(ACT_PROC.s);
  }
}

void quick_yielder() {
  g_ring_before = rs_q_bufer();
  g_yield_result = rs_go();
  g_ring_after = rs_q_bufer();
  for (;;) get_rs_p();
}
}  // namespace

TEST_F(Kernel, YieldDefersEventsAndServesThemBeforeTheRing) {
  g_after.clear();
  boot(4, yielder);  // lines 0-1
  START_ZUV = 0;
  run([] {
    post(0, 100);
    post(0, 1);
    post(0, CODE_ATTENTION);
    post(1, 7);           // another process runs during the yield
    post(0, CODE_ATTENTION);  // a second attention while the first waits: dropped
    post(0, 2);
    // Let everything settle, then leave.
    timer_start_n(PROC_FON, 1);
    wait_for([](const SIORS& e) { return e.sourc == EV_TIMER; });
  });
  EXPECT_EQ(g_yield_result, 1);
  EXPECT_EQ(g_after, (std::vector<int>{1, CODE_ATTENTION, 2, 50}));
  EXPECT_EQ(YPR_LOST, 0u);
}

// A full queue grows and keeps everything in order; one that may grow no
// further refuses what comes next and keeps what it holds in order; its
// overflow is reported once, with the process and the first event refused.
namespace {
struct Report {
  int16_t code;
  int proc;
  std::string text;
};
std::vector<Report> g_reports;
}  // namespace

TEST_F(Kernel, FullDeferredQueueGrowsThenRefusesAndKeepsOrder) {
  g_after.clear();
  g_reports.clear();
  auto* const was = KHOOK.debug;
  KHOOK.debug = [](int16_t code, int proc, const char* text) {
    g_reports.push_back({code, proc, text ? text : ""});
  };
  Q_YPR_LINE = 2;
  Q_YPR_MAX = 4;  // grows once, from 2 places to 4
  boot(3, yielder);  // line 0
  START_ZUV = 0;
  run([] {
    post(0, 100);
    for (int c = 1; c <= 7; ++c) post(0, uint8_t(c));
    timer_start_n(PROC_FON, 1);
    wait_for([](const SIORS& e) { return e.sourc == EV_TIMER; });
  });
  Q_YPR_LINE = 100;
  Q_YPR_MAX = 16384;
  KHOOK.debug = was;
  EXPECT_EQ(g_after, (std::vector<int>{1, 2, 3, 4, 50}));
  EXPECT_EQ(YPR_LOST, 3u);
  ASSERT_EQ(g_reports.size(), 1u) << "one report for the three refusals";
  EXPECT_EQ(g_reports[0].code, 0);
  EXPECT_EQ(g_reports[0].proc, 0);
  EXPECT_EQ(g_reports[0].text, cp866::from_utf8("Очередь отложенных событий полна (4): отвергнуто событие 35/005"));

  // With room to grow, a yield keeps all of a burst larger than the queue.
  g_after.clear();
  g_reports.clear();
  YPR_LOST = 0;
  kernel_reset();
  Q_YPR_LINE = 4;
  boot(3, yielder);
  START_ZUV = 0;
  run([] {
    post(0, 100);
    for (int c = 1; c <= 40; ++c) post(0, uint8_t(c));
    timer_start_n(PROC_FON, 1);
    wait_for([](const SIORS& e) { return e.sourc == EV_TIMER; });
  });
  Q_YPR_LINE = 100;
  std::vector<int> all;
  for (int c = 1; c <= 40; ++c) all.push_back(c);
  all.push_back(50);
  EXPECT_EQ(g_after, all);
  EXPECT_EQ(YPR_LOST, 0u);
  EXPECT_TRUE(g_reports.empty());
}

TEST_F(Kernel, YieldReturnsAtOnceDuringStartUpOrWithAnEmptyRing) {
  struct Case {
    int16_t start_zuv;
    bool ring_has_event;
  };
  for (Case c : {Case{1, true}, Case{0, false}}) {
    kernel_reset();
    boot(3, quick_yielder);
    START_ZUV = c.start_zuv;
    g_yield_result = -1;
    run([&] {
      post(0, 1);                        // wakes line 0, which yields
      if (c.ring_has_event) post(2, 5);  // waits in the ring meanwhile
      timer_start_n(PROC_FON, 1);
      wait_for([](const SIORS& e) { return e.sourc == EV_TIMER; });
    });
    EXPECT_EQ(g_yield_result, 1);
    // Nothing was posted: the ring is as the yield found it.
    EXPECT_EQ(g_ring_after, g_ring_before) << "START_ZUV " << c.start_zuv;
  }
}

TEST_F(Kernel, RsGoFonEndsOnItsResumeAndDropsTheRest) {
  int got = -1;
  boot(3);
  START_ZUV = 0;
  run([&] {
    post(2, 1);  // for the console: dropped by the yield
    got = rs_go_fon();
    post(2, 3);
    SIORS e = wait_for([](const SIORS& e) { return e.sourc == EV_CMD; });
    got = got * 10 + e.s;
  });
  EXPECT_EQ(got, 13);
}

// --- the start of work -------------------------------------------------------

namespace {
std::vector<int> g_started;
void starter() {
  proc_wait_start_zuv();
  g_started.push_back(P_LINE);
  for (;;) get_rs_p();
}
}  // namespace

TEST_F(Kernel, ReserveMachineStartsOnlyReserveArchiveAndReserveLinkLines) {
  const t_tpln types[] = {tln_RS, tln_ARX, tln_RSV, tln_RKG, tln_PRT, tln_LNO};
  const int nl = 6;
  std::vector<DESLN> tab(nl + 2);
  for (int k = 0; k < nl; ++k) tab[k].type_line = types[k];
  DESLN* old_tab = TABLIN;
  uint16_t old_q = QLINES;
  TABLIN = tab.data();
  QLINES = nl;
  g_started.clear();
  boot(nl + 2, starter);
  isRESERV = 1;
  std::vector<int> before;
  run([&] {
    timer_start_n(PROC_FON, 3);
    wait_for([](const SIORS& e) { return e.sourc == EV_TIMER; });
    before = g_started;  // nothing while the start-up lasts
    START_ZUV = 0;
    timer_start_n(PROC_FON, 3);
    wait_for([](const SIORS& e) { return e.sourc == EV_TIMER; });
  });
  TABLIN = old_tab;
  QLINES = old_q;
  EXPECT_TRUE(before.empty());
  std::sort(g_started.begin(), g_started.end());
  EXPECT_EQ(g_started, (std::vector<int>{0, 1, 2}));
}

TEST_F(Kernel, MainMachineStartsEveryLineAtTheEndOfStartUp) {
  g_started.clear();
  boot(5, starter);
  run([] {
    timer_start_n(PROC_FON, 2);
    wait_for([](const SIORS& e) { return e.sourc == EV_TIMER; });
    START_ZUV = 0;
    timer_start_n(PROC_FON, 2);
    wait_for([](const SIORS& e) { return e.sourc == EV_TIMER; });
  });
  std::sort(g_started.begin(), g_started.end());
  EXPECT_EQ(g_started, (std::vector<int>{0, 1, 2}));
  // Their one-second timers were stopped when they started.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(is_timer_on(k), 0);
}

// --- restart and pending text ------------------------------------------------

namespace {
std::vector<int> g_trace;
void body_a() {
  g_trace.push_back(1);
  for (;;) get_rs_p();
}
void body_b() {
  g_trace.push_back(2);
  for (;;) get_rs_p();
}
}  // namespace

TEST_F(Kernel, RestartStartsTheNewBodyFromTheBeginning) {
  g_trace.clear();
  boot(3, body_a);
  run([] {
    post(0, 1);  // body_a starts
    post(2, 0);
    wait_for([](const SIORS& e) { return e.sourc == EV_CMD; });
    EXPECT_EQ(proc_restart(0, body_b), 1);
    EXPECT_EQ(proc_restart(3, body_b), 0);
    timer_start_n(PROC_FON, 2);
    wait_for([](const SIORS& e) { return e.sourc == EV_TIMER; });
  });
  EXPECT_EQ(g_trace, (std::vector<int>{1, 2}));
}

// A restart during a yield: the old body forgets its yield (what it had
// deferred, its resume, what comes for it meanwhile), and the new body
// starts one second later on the process's timer; its own yields then
// defer and serve only their own events.
namespace {
std::vector<int> g_old_saw, g_new_saw;
SIORS g_new_first{};
uint64_t g_restart_ms = 0, g_new_ms = 0;

// Serves the events from the one the body started with: 100 yields, other
// commands are noted.
void serve(std::vector<int>& saw) {
  for (;; get_rs_p()) {
    if (ACT_PROC.sourc != EV_CMD) continue;
    if (ACT_PROC.s == 100) rs_go();
    else saw.push_back(ACT_PROC.s);
  }
}
void old_yielder() { serve(g_old_saw); }
void new_yielder() {
  g_new_first = ACT_PROC;
  g_new_ms = plat::mono_ms();
  serve(g_new_saw);
}
}  // namespace

TEST_F(Kernel, RestartDuringAYieldStartsTheNewBodyOnTheTimerWithAFreshYield) {
  g_old_saw.clear();
  g_new_saw.clear();
  boot(4, old_yielder);  // lines 0-1, clock 2, console 3
  START_ZUV = 0;
  run([] {
    post(0, 100);  // line 0 yields: 1 and 2 wait in its deferred queue
    post(0, 1);
    post(0, 2);
    post(3, 0);
    wait_for([](const SIORS& e) { return e.sourc == EV_CMD; });
    g_restart_ms = plat::mono_ms();
    EXPECT_EQ(proc_restart(0, new_yielder), 1);  // while line 0 is in its yield
    post(0, 7);  // for nobody: the old body is gone, the new one not started
    timer_start_n(PROC_FON, 2);
    wait_for([](const SIORS& e) { return e.sourc == EV_TIMER; });
    post(0, 100);  // the new body yields: 11 and 12 are deferred, then served
    post(0, 11);
    post(0, 12);
    timer_start_n(PROC_FON, 1);
    wait_for([](const SIORS& e) { return e.sourc == EV_TIMER; });
  });
  EXPECT_TRUE(g_old_saw.empty());
  EXPECT_EQ(g_new_first.sourc, EV_TIMER);
  EXPECT_EQ(g_new_first.s, CODE_TIMER);
  EXPECT_GE(g_new_ms - g_restart_ms, 900u) << "one second after the restart";
  EXPECT_LE(g_new_ms - g_restart_ms, 1100u);
  EXPECT_EQ(g_new_saw, (std::vector<int>{11, 12}));
}

TEST_F(Kernel, PendingTextRefusesASecondOneAndDeliversOneReadyAtTheEnd) {
  boot(3);
  static const char text[] = "";
  run([] {
    // A text whose last portion has gone: the next ready code ends it.
    PROC_CONT[0].TEXT_PRINT = text;
    EXPECT_EQ(empty(0), 0);
    EXPECT_EQ(put_rs_t(0, "ABC"), 0);
    EXPECT_EQ(put_rs_t(9, "ABC"), 0);
    EXPECT_EQ(stop_rs_y(9), 0);
    post(0, CODE_READY, EV_CP866);
    post(2, 0);
    wait_for([](const SIORS& e) { return e.sourc == EV_CMD; });
    EXPECT_EQ(empty(0), 1);
    EXPECT_EQ(put_rs_t(0, nullptr), 1);
  });
  int ready = 0;
  for (auto& s : seen())
    if (s.proc == 0 && s.ev.sourc == EV_LINE && s.ev.s == CODE_READY) ++ready;
  EXPECT_EQ(ready, 1);
}

TEST_F(Kernel, EmptyTextIsFinishedAtOnce) {
  boot(3);
  run([] {
    EXPECT_EQ(put_rs_t(0, ""), 1);
    EXPECT_EQ(empty(0), 1);  // nothing is left pending
    post(2, 0);
    wait_for([](const SIORS& e) { return e.sourc == EV_CMD; });
  });
  int ready = 0;
  for (auto& s : seen())
    if (s.proc == 0 && s.ev.sourc == EV_LINE && s.ev.s == CODE_READY) ++ready;
  EXPECT_EQ(ready, 1);
}

// --- the pool ----------------------------------------------------------------

TEST_F(Kernel, FreeMemOfNullOrUnknownPointersFreesNothingAndReportsOnce) {
  void* a = give_mem(100, 7);
  ASSERT_NE(a, nullptr);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(static_cast<uint8_t*>(a)[i], 0);
  uint32_t blocks = mem_blocks();
  int stack_var = 0;
  struct Case {
    void* p;
    int16_t id;
  };
  for (Case c : {Case{nullptr, 0}, Case{&stack_var, 0}, Case{a, 8}}) {
    uint32_t bad = MEM_BAD_FREE;
    free_mem(c.p, c.id);
    EXPECT_EQ(MEM_BAD_FREE, bad + 1);
    EXPECT_EQ(mem_blocks(), blocks);
  }
  free_mem(a, 0);  // id 0 frees whatever the id
  EXPECT_EQ(mem_blocks(), blocks - 1);
  uint32_t bad = MEM_BAD_FREE;
  free_mem(a, 0);  // a second free of the same block is unknown now
  EXPECT_EQ(MEM_BAD_FREE, bad + 1);
}

TEST_F(Kernel, ManyBlocksKeepTheirRecords) {
  std::vector<void*> v;
  for (int i = 0; i < 1000; ++i) v.push_back(give_mem(uint32_t(i + 1), int16_t(i % 7)));
  EXPECT_EQ(mem_blocks(), 1000u);
  for (int i = 999; i >= 0; i -= 2) free_mem(v[size_t(i)], int16_t(i % 7));
  for (int i = 0; i < 1000; i += 2) free_mem(v[size_t(i)], 0);
  EXPECT_EQ(mem_blocks(), 0u);
  EXPECT_EQ(MEM_BAD_FREE, 0u);
}

// --- keys ----------------------------------------------------------------------

#include "platform/keyboard.h"

TEST_F(Kernel, KeysGoOnlyToTheConsoleBeforeTheRing) {
  plat::key_reset();
  boot(4);
  std::vector<SIORS> got;
  run([&] {
    post(0, 1);
    post(3, 2);  // the console's own command, behind the keys
    plat::key_inject(30, 'a');
    plat::key_inject(59, 0);  // F1
    for (int i = 0; i < 3; ++i) got.push_back(wait_for([](const SIORS& e) { return e.sourc != EV_TIMER; }));
  });
  plat::key_reset();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].sourc, EV_KEY);
  EXPECT_EQ(got[0].line, 3);
  EXPECT_EQ(got[0].s, 'a');
  EXPECT_EQ(got[0].p.inf[0], 30);
  EXPECT_EQ(got[1].sourc, EV_KEY);
  EXPECT_EQ(got[1].s, 0);
  EXPECT_EQ(got[1].p.inf[0], 59);
  EXPECT_EQ(got[2].sourc, EV_CMD);
  EXPECT_EQ(got[2].s, 2);
  for (auto& s : seen()) EXPECT_NE(s.ev.sourc, EV_KEY) << "line " << s.proc;
}

TEST_F(Kernel, SlotNumbersMustFitTheLineFieldOfAnEvent) {
  EXPECT_EQ(proc_start_start(0), 0);
  EXPECT_EQ(proc_start_start(1025), 0);  // slot 1024 would read as line 0
  EXPECT_EQ(PROC_CONT, nullptr);
  ASSERT_EQ(proc_start_start(1024), 1);
  EXPECT_EQ(PROC_FON, 1023);
  EXPECT_EQ(proc_start_st(1024, f_null, 0), 0);
  EXPECT_EQ(proc_start_st(-1, f_null, 0), 0);
}

namespace {
void leaves_at_once() {
  proc_exit_to_main();  // as F_END does from any process
}
}  // namespace

TEST_F(Kernel, AnyProcessCanLeaveTheKernel) {
  boot(4, leaves_at_once);
  bool after = false;
  run([&] {
    post(1, 1);
    get_rs_p();    // line 1 runs and leaves: this never returns
    after = true;
  });
  EXPECT_FALSE(after);
  EXPECT_EQ(P_LINE, 1);
  EXPECT_THROW(proc_exit_to_main(), ProcExit);  // on main: the caller unwinds
  kernel_reset();       // unwinds the console and line 1
  EXPECT_EQ(PROC_CONT, nullptr);
}

// The one way to wait. A pause inside a process waits through the kernel:
// every other process keeps receiving meanwhile, and what reaches the
// pausing process waits for the end of its pause.
namespace {
struct Got {
  int line;
  uint8_t code;
  uint64_t at;
};
std::vector<Got> g_got;
uint64_t g_pause_from = 0, g_pause_to = 0;

void pauses_on_command_1() {
  for (;;) {
    if (ACT_PROC.sourc == EV_CMD) {
      g_got.push_back({P_LINE, ACT_PROC.s, plat::mono_ms()});
      if (ACT_PROC.s == 1) {
        g_pause_from = plat::mono_ms();
        proc_pause(500);
        g_pause_to = plat::mono_ms();
      }
    }
    get_rs_p();
  }
}
}  // namespace

TEST_F(Kernel, APauseInAProcessLeavesTheOthersReceiving) {
  g_got.clear();
  g_pause_from = g_pause_to = 0;
  boot(4, pauses_on_command_1);  // lines 0 and 1, clock 2, console 3
  run([] {
    post(0, 1);  // line 0 pauses for 500 ms
    for (uint8_t k = 10; k < 18; ++k) {
      proc_pause(110);  // the console pauses as well
      post(1, k);
      if (k == 12) post(0, 2);
    }
    do proc_pause(110);  // line 1 takes the last one
    while (!g_pause_to);
  });
  EXPECT_GE(g_pause_to - g_pause_from, 495u);
  EXPECT_LT(g_pause_to - g_pause_from, 600u);
  int during = 0, to_line_1 = 0;
  for (const Got& g : g_got) {
    if (g.line == 1) {
      ++to_line_1;
      if (g.at < g_pause_to) ++during;
    }
    if (g.line == 0 && g.code == 2) {
      EXPECT_GE(g.at, g_pause_to);  // kept for after the pause
    }
  }
  EXPECT_EQ(to_line_1, 8);
  EXPECT_GE(during, 3);  // line 1 was served while line 0 paused
  EXPECT_EQ(std::count_if(g_got.begin(), g_got.end(), [](const Got& g) { return g.line == 0; }), 2);
}

// A wait with a deadline: 1 as soon as the condition holds, 0 at the
// deadline; on main the pump runs meanwhile.
TEST_F(Kernel, AWaitEndsOnItsConditionOrItsDeadline) {
  uint64_t t0 = plat::mono_ms();
  EXPECT_EQ(proc_wait(300, [](const SIORS* ev) { return ev != nullptr; }), 0);  // main: never
  EXPECT_GE(plat::mono_ms() - t0, 300u);
  bool due = false;
  plat::call_at(plat::mono_ms() + 100, [&] { due = true; });
  EXPECT_EQ(proc_wait(1000, [&](const SIORS*) { return due; }), 1);
  static int got_code, timed_out;
  boot(3);
  run([] {
    post(2, 7);
    got_code = proc_wait(2000, [](const SIORS* ev) { return ev->sourc == EV_CMD; }) ? ACT_PROC.s : -1;
    timed_out = proc_wait(200, [](const SIORS* ev) { return ev->sourc == EV_CMD; });
  });
  EXPECT_EQ(got_code, 7);
  EXPECT_EQ(timed_out, 0);
}
