// Repeats of telegrams sent to a duplex office (see kgn.h): the telegram
// sent on this line under a channel number, found among the sent
// telegrams its direction still keeps, and the range the office asked for
// sent again one by one; numbers that cannot be repeated are reported
// with SI 11, the end of the range with SI 22.
//
// Runs in the line's own process, called by the pump whenever the line
// can take output and nothing else is in output. Only telegrams the store
// keeps in queue 2 can be repeated.
#include <cstring>

#include "config/linestate.h"
#include "kernel/kernel.h"
#include "office/kgn.h"
#include "office/odp.h"
#include "office/put.h"
#include "office/si.h"
#include "platform/cp866.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/params.h"

namespace {

constexpr int16_t ID_RPT = 226;

// A passport copy of the slot's telegram from the passport file, or null.
t_pascom* read_copy(int32_t slot) {
  if (slot < 0) return nullptr;
  auto* p = static_cast<t_pascom*>(give_mem(sizeof(t_pascom), ID_RPT));
  if (!p) return nullptr;
  std::memset(p, 0, sizeof *p);
  if (!pasp_read(p, uint32_t(slot), F_PASP)) {
    free_mem(p, ID_RPT);
    return nullptr;
  }
  return p;
}

}  // namespace

int32_t find_obr_comm_odp_n(int count_tr) {
  if (!TABLIN || P_LINE >= QLINES) return -1;
  const int napr = TABLIN[P_LINE].ndr;
  if (napr < 0 || napr >= MAX_QNAPR) return -1;
  const SCAT* c = cat_yk(napr);
  if (!c) return -1;
  uint32_t visited = 0;
  for (uint32_t s = c->COMME[10]; s != NO_SLOT && visited < c->KCOMM[10]; ++visited) {
    const SQUE* q = que_yk(s);
    if (!q) break;
    if (q->count_tr == count_tr && q->line_tr == int16_t(P_LINE)) return int32_t(s);
    s = q->priv;
  }
  return -1;
}

namespace {

enum class Try { started, busy, refused, skipped };

// Tries to send number tn again; `wanted` says which telegrams may be.
// started: the transmission owns the copy now; busy: an SI message is in
// output, try again later; refused: wanted but the start failed; skipped:
// not found or not wanted.
template <typename Wanted>
Try try_repeat(const t_loc_op& lop, uint16_t tn, Wanted wanted) {
  t_pascom* p = read_copy(find_obr_comm_odp_n(tn));
  if (!p || !wanted(*p)) {
    if (p) free_mem(p, ID_RPT);
    return Try::skipped;
  }
  if (lop.ISPUT) {
    free_mem(p, ID_RPT);
    return Try::busy;
  }
  if (init_snd_rpt(p, 1)) return Try::started;
  free_mem(p, ID_RPT);
  return Try::refused;
}

// The range used up: SI 22 and the range cleared; false while an SI
// message is in output (the closing step waits for a later call).
bool range_done(t_loc_op& lop) {
  if (lop.ISPUT) return false;
  form_SI(22, 0, 0);
  lop.fst_rpt = 0;
  lop.count_rpt = 0;
  return true;
}

}  // namespace

void next_rpt_odp() {
  t_loc_op* lop = odp_loc(P_LINE);
  if (!lop) return;
  arx_clear_err(P_LINE);
  rs_go();
  DESLN& d = TABLIN[P_LINE];
  uint16_t tn = lop->fst_rpt;
  int ql = lop->count_rpt;
  auto advance = [&] {
    tn = cnt_next(tn);
    --ql;
    lop->fst_rpt = tn;
    lop->count_rpt = int16_t(ql);
  };
  if (d.state_line == S_RPT) {
    // Every telegram but rockets, crypt telegrams and those repeated more
    // than 4 times; a number that cannot be sent is reported.
    for (; ql > 0; advance()) {
      const Try t = try_repeat(*lop, tn, [](const t_pascom& p) { return p.prt != 0 && p.ctg != 1 && p.count_rep <= 4; });
      if (t == Try::busy) return;
      if (t == Try::started) {
        advance();
        return;
      }
      form_SI(11, tn % 1000, tn % 1000);
    }
    if (range_done(*lop)) set_state_inf(S_PB, "ИЗ ПВТР"_866, 1);
  } else if (d.state_line == S_BP1) {
    // Only the rockets; others are passed over silently, and a rocket
    // whose start fails is tried again at the next call.
    for (; ql > 0; advance()) {
      const Try t = try_repeat(*lop, tn, [](const t_pascom& p) { return p.prt == 0; });
      if (t == Try::busy) return;
      if (t == Try::started) {
        advance();
        return;
      }
      if (t == Try::refused) {
        form_SI(11, tn % 1000, tn % 1000);
        return;
      }
    }
    if (range_done(*lop)) d.st1_line = S_NULL;
  }
}
