// Stand-ins of the store's functions that later work builds (store/store.h):
// the supervision of the clock, the schemes file and window, the search,
// the long-term archive line, the supplement of the archive. Each does
// nothing that pretends to work.
#include "kernel/kernel.h"
#include "store/store.h"
#include "super/fon.h"

// The long-term archive line's body: the idle body.
void AutoDarx() { f_null(); }
// No search file to open: ready (1).
int s_start_find() { return 1; }
// No schemes file is read: the table stays empty (0, loaded).
int start_sxem() { return 0; }
// Console windows 6, 13 and 18: the key opens nothing.
void sxem_inf() { fon_no_window(); }
void find_inf() { fon_no_window(); }
void add_tarx() { fon_no_window(); }
// The clock's supervision of the queues and directions: supervises nothing.
void sob_tim_hour() {}
void sob_tim_min() {}
void corr_que_time(int16_t) {}
// No working periods are judged: every direction counts as inside its own.
int prow_bw(int) { return 1; }
// The rockets' timeline is not followed (their control still ends on time).
void rocket_control(S_ATTENTION*, int16_t) {}
// The point of handing-in is not looked for in the text: none (0).
uint16_t get_pod(const char*) { return 0; }
