// Stand-ins of the message store (store/store.h) until its room is built:
// the store reports itself absent, loaders have no file to restore, nothing
// is written, queues are empty. send_yk and test_6index need only the ring
// and the direction tables, so they are whole here.
#include "config/directions.h"
#include "config/params.h"
#include "kernel/kernel.h"
#include "kernel/ring.h"
#include "kernel/siors.h"
#include "store/store.h"
#include "super/fon.h"

// Posts the command event to the line through the input ring.
__attribute__((weak)) int send_yk(int line, uint8_t code, int16_t a, int16_t b) {
  return write_inp_rs(make_siors(EV_CMD, uint16_t(line), code, 0, uint16_t(a), uint16_t(b)));
}

// Looks the index up in the direction tables: pass 1 the 6-digit lists,
// pass 2 the centre codes (for net_KC a direction to the exchange,
// h_ckk_zuv, is skipped).
__attribute__((weak)) int test_6index(int32_t ind, int16_t net) {
  if (ind <= 0 || !TB_NAPR) return 0;
  for (int n = 1; n < MAX_QNAPR; ++n) {
    const STB_ROUTE* np = TB_NAPR[n];
    if (!np || !np->sp_ind6) continue;
    for (int i = 0; np->sp_ind6[i]; ++i)
      if (np->sp_ind6[i] == ind && np->inet6[i] == net) return n;
  }
  for (int n = 1; n < MAX_QNAPR; ++n) {
    const STB_ROUTE* np = TB_NAPR[n];
    if (!np || !np->sp_ind) continue;
    if (net == net_KC && np->hard == h_ckk_zuv) continue;
    for (int i = 0; np->sp_ind[i]; ++i)
      if (np->sp_ind[i] == ind / 1000 && np->inet[i] == net) return n;
  }
  return 0;
}

// The long-term archive line's body: the idle body.
__attribute__((weak)) void AutoDarx() { f_null(); }

// No context file: the handle is -1, so the start-up reads no stop statistics.
__attribute__((weak)) int16_t F_SYS = -1;
// Start-up loaders: nothing to restore, reported as success.
__attribute__((weak)) int cont_start_0() { return 0; }
__attribute__((weak)) int cont_start() { return 0; }
__attribute__((weak)) int tarx_start() { return 0; }
__attribute__((weak)) int start_sxem() { return 0; }
// No search file to open: ready (1).
__attribute__((weak)) int s_start_find() { return 1; }
// Writes no exit mark.
__attribute__((weak)) void file_sys_e() {}
// Console windows 6, 13 and 18: the key opens nothing.
__attribute__((weak)) void sxem_inf() { fon_no_window(); }
__attribute__((weak)) void find_inf() { fon_no_window(); }
__attribute__((weak)) void add_tarx() { fon_no_window(); }

// No context file: the line's record is reported as not written (0).
__attribute__((weak)) int cont_flush_line_n(int) { return 0; }
// No text-block file: 0 blocks free and 0 taken.
__attribute__((weak)) uint32_t inf_free() { return 0; }
__attribute__((weak)) uint32_t inf_zan() { return 0; }

// The store is absent (0): panels show dashes, its commands say so.
__attribute__((weak)) int store_present() { return 0; }
// Supervision of the clock process: supervises nothing.
__attribute__((weak)) void sob_tim_hour() {}
__attribute__((weak)) void sob_tim_min() {}
__attribute__((weak)) void corr_que_time(int16_t) {}
__attribute__((weak)) void prow_schem(int16_t) {}
__attribute__((weak)) void att_all() {}
// No store file open (-1).
__attribute__((weak)) int16_t F_QUE = -1;
__attribute__((weak)) int16_t F_PASP = -1;
__attribute__((weak)) int16_t F_COMM = -1;
// Empty queues (0).
__attribute__((weak)) int32_t c_give_comm(int, int, int) { return 0; }
// Counters 0 (not shown while the store is absent).
__attribute__((weak)) uint32_t UNIC_COMM = 0;
__attribute__((weak)) uint32_t UNIC_SERV = 0;
__attribute__((weak)) int16_t SRED = 0;
// The counters record is not written (0).
__attribute__((weak)) int cont_flush_id() { return 0; }
// Empty attention list.
__attribute__((weak)) S_ATT* AT_QUE = nullptr;
