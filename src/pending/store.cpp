// Stand-ins of the store room. send_yk is small enough to be whole here:
// it posts the command event to the line through the input ring.
#include "kernel/ring.h"
#include "kernel/siors.h"
#include "store/store.h"
#include "config/directions.h"
#include "config/params.h"

__attribute__((weak)) int send_yk(int line, uint8_t code, int16_t a, int16_t b) {
  return write_inp_rs(make_siors(EV_CMD, uint16_t(line), code, 0, uint16_t(a), uint16_t(b)));
}

// No context file yet: the record is reported as not written.
__attribute__((weak)) int cont_flush_line_n(int) { return 0; }

// The lookup reads only the direction tables, so the stand-in does it whole:
// pass 1 the 6-digit lists, pass 2 the centre codes (for net_KC a direction
// to the exchange, h_ckk_zuv, is skipped).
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

// No text-block file yet: no blocks are known, free or taken.
__attribute__((weak)) uint32_t inf_free() { return 0; }
__attribute__((weak)) uint32_t inf_zan() { return 0; }
