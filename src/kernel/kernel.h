// The process kernel: one process per line plus the clock and the console,
// each on a fiber of its own (platform/fiber.h), switched only in get_rs_p
// and the yields; the event selection over macro input, keyboard, deferred
// events and the input ring; the deferred-event queues of yielding
// processes; the pending texts; the memory pool.
//
// Process numbers: 0 .. QLINES-1 are the lines, NLINES_TIME the clock process,
// NLINES_FON (= PROC_FON = PROC_QLINE-1) the console process.
//
// Called by the start-up (proc_start_start, proc_start_st, YprStart, proc_go),
// by every process (get_rs_p, the yields, give_mem/free_mem) and by F_END
// (proc_exit_to_main). Failures are results (0 / null), never exceptions
// (the one exception, ProcExit, is the end of the program on main);
// bad pool frees are counted and reported (the debug hook). What the kernel
// needs of the rooms above it they lend it as hooks (kernel/hooks.h); the
// pending texts of put_rs_t belong to the line layer (lines/rsl.h).
#pragma once

#include <cstdint>
#include <functional>

#include "kernel/siors.h"

using logical = int16_t;
inline constexpr logical FALSE = 0;
inline constexpr logical TRUE = 1;

using proc_body = void (*)();

// One process slot (in memory only: the context is the slot's fiber).
struct SPROC {
  uint16_t line;             // the slot's own number
  uint8_t ps;                // not used (zero)
  int16_t stksize;           // the stack every slot gets (plat::FIBER_STACK)
  uint8_t* sp;               // not used here: the fiber keeps the stack
  uint16_t bp, SpTop, SpBottom;  // not used (zero)
  proc_body func;            // the body; f_null until one is set
  const char* TEXT_PRINT;    // rest of a text being sent by put_rs_t; null when none
  uint8_t restart;           // proc_restart: start the body anew at the slot's timer
  uint32_t waits;            // get_rs_p calls of the slot (a body that returns at once is held)
};

// Kernel state.
extern uint16_t P_LINE;        // number of the running process
// The slot of the running process. Its linker name is not "SP": the curses
// library has a global of that name, and the two must never be one object.
#define ZUV_SP_SYMBOL __asm__("zuv_SP")
extern SPROC* SP ZUV_SP_SYMBOL;  // its slot
extern SPROC* PROC_CONT;       // PROC_QLINE slots
extern SIORS ACT_PROC;         // the event the running process was last resumed with
extern int16_t START_ZUV;      // 1 until the console has shown its first window
extern int16_t FL_MACRO;       // macro turn of the event selection
extern int16_t isRESERV;       // 1 on a reserve machine
extern uint16_t PROC_QLINE;    // number of process slots
extern uint16_t PROC_FON;      // the console's slot, PROC_QLINE-1
extern uint16_t Q_YPR_LINE;    // places in each deferred-event queue (parameter file)
extern uint16_t Q_YPR_MAX;     // places a full queue may grow to (its further events are refused)
extern uint32_t YPR_LOST;      // events refused by full deferred queues
extern uint32_t MEM_BAD_FREE;  // free_mem calls with a null or unknown pointer

// Processes.
int proc_start_start(int n);
int proc_start_st(int line, proc_body body, int stack);
// Replaces the body of a running process: it forgets where it was (a yield
// or pause included, with what it had deferred), events for it are dropped,
// and the new body starts one second later on the slot's timer. 0 for a
// slot that does not exist.
int proc_restart(int line, proc_body body);
// Enters the console process. Returns only when a process has called
// proc_exit_to_main (the end of the program, F_END).
void proc_go();
// The one way out of the program. From any process it leaves the kernel:
// switches back to the context that called proc_go, which then returns; the
// calling process stays suspended until kernel_reset unwinds it. Called on
// main (the start-up, before any process runs) it throws ProcExit, which
// unwinds the start-up to whoever called it (zuv_main).
struct ProcExit {};
[[noreturn]] void proc_exit_to_main();
// Frees what the kernel holds (slots, fibers, deferred queues, timer tables),
// stops the tick and clears every kernel global, the ring and the clock
// state, so that another start-up can follow in the same process. Call it
// from main (after proc_go has returned, or before it was ever called).
void kernel_reset();
int get_rs_p();
int get_rs_px();
int wait_rs(uint8_t code);
int rs_go();
int rs_go_fon();
int rs_go_timer();

// The one way to wait, for a time or for something to happen. In a process
// the caller waits in get_rs_p with its own timer as the clock (the timer's
// earlier setting is lost), and every other process runs meanwhile; on main
// (the start-up, before any process runs) the pump runs, so that the links,
// the timers and the terminal keep being served.
//
// Returns after ms milliseconds. The events that reach a process meanwhile
// wait in its deferred queue and come after the pause, in their order.
void proc_pause(uint32_t ms);
// Returns 1 as soon as cond holds, 0 once ms milliseconds have passed first
// (ms 0: no deadline). In a process cond is asked with every event the
// caller is resumed with (also in ACT_PROC); events it does not take are
// dropped. On main cond is asked with null before every turn of the pump
// and looks at its source itself.
int proc_wait(uint32_t ms, const std::function<bool(const SIORS* ev)>& cond);
int TestRsGo(SIORS* ev);
int TestRsGoLine(SIORS* ev);
int WriteRsGo(SIORS ev);
void proc_wait_start_zuv();
void f_null();
// The deferred-event queues, one per slot: `slots` of them (the start-up
// names the number before the processes exist), or with 0 one per slot made.
int YprStart(uint16_t slots = 0);

// The local block of a process (the head of every line's private data, its
// buffer windows among them): LOC_SIZE zero bytes from the pool.
inline constexpr uint32_t LOC_SIZE = 540;
// Takes the running process's local block and hands it to the line table;
// with no memory, message 64 and the end of the program. init_loc takes a
// body's own larger block (LOC_SIZE or more, its head the buffer windows).
void* init_loc_nul();
void* init_loc(uint32_t size);

// The memory pool: zero-filled blocks recorded with their owner and call-site id.
void* give_mem(uint32_t size, int16_t id);
void free_mem(void* ptr, int16_t id);
// The size a block of the pool was given with; 0 for a pointer that is not
// a block of the pool (a caller that must know what a pointer is asks).
uint32_t mem_size(const void* ptr);
// Blocks the pool holds now (tests and the memory window).
uint32_t mem_blocks();
// Frees every block of the pool (the very end of a run, or between tests).
void mem_release_all();
// The next `count` blocks asked for with `id` are refused, as when the
// pool is exhausted (tests of what a shortage of memory leaves behind).
void mem_refuse(int16_t id, int count);
