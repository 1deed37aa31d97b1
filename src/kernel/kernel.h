// The process kernel: one process per line plus the clock and the console,
// each on a stack of its own, switched only in get_rs_p and the yields; the
// deferred-event queues of yielding processes; the memory pool.
//
// Process numbers: 0 .. QLINES-1 are the lines, NLINES_TIME the clock process,
// NLINES_FON (= PROC_FON = PROC_QLINE-1) the console process.
#pragma once

#include <cstdint>

#include "kernel/siors.h"

using logical = int16_t;
inline constexpr logical FALSE = 0;
inline constexpr logical TRUE = 1;

using proc_body = void (*)();

// Kernel state.
extern uint16_t P_LINE;        // number of the running process
extern SIORS ACT_PROC;         // the event the running process was last resumed with
extern int16_t START_ZUV;      // 1 until the console has shown its first window
extern int16_t FL_MACRO;       // macro turn of the event selection
extern int16_t isRESERV;       // 1 on a reserve machine
extern uint16_t PROC_QLINE;    // number of process slots
extern uint16_t PROC_FON;      // the console's slot, PROC_QLINE-1
extern uint16_t Q_YPR_LINE;    // places in each deferred-event queue

// Processes.
int proc_start_start(int n);
int proc_start_st(int line, proc_body body, int stack);
int proc_restart(int line, proc_body body);
[[noreturn]] void proc_go();
int get_rs_p();
int get_rs_px();
int wait_rs(uint8_t code);
int put_rs_t(int line, const char* text);
int stop_rs_t(int line);
int stop_rs_y(int line);
int empty(int line);
int rs_go();
int rs_go_fon();
int rs_go_timer();
int TestRsGoLine(SIORS* ev);
void proc_wait_start_zuv();
void f_null();
int YprStart();

// The memory pool: zero-filled blocks recorded with their owner and call-site id.
void* give_mem(uint32_t size, int16_t id);
void free_mem(void* ptr, int16_t id);
