// Passports of telegrams typed on operator positions (see oppass.h). All
// work on the running line (P_LINE) and its record t_locln; nothing waits.
#include "telegram/oppass.h"

#include <cstdlib>
#include <cstring>

#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "stat/stat.h"
#include "store/passport.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/types.h"
#include "telegram/counters.h"
#include "telegram/destcheck.h"
#include "telegram/format.h"
#include "telegram/forming.h"
#include "telegram/lineerr.h"
#include "telegram/locln.h"
#include "telegram/opmsg.h"
#include "telegram/passport.h"
#include "telegram/servtlg.h"
#include "telegram/tariff.h"

namespace {

// Turns the running line's record and descriptor into a filled passport block taken from the pool.
// form_rc_pas drives the work: the marks of the tariff card give category and priority, type_net
// and state_index the destination, and the line's counters, cash desk and cost fill the rest. The
// counters are read and not advanced here, so the telegram must be counted after its passport is
// formed. state_index must run before the transit test, which reads the route it sets.
constexpr int16_t ID_PAS = 73;

int line_type() { return TABLIN && P_LINE < QLINES_TOTAL ? int(TABLIN[P_LINE].type_line) : -1; }

// The number of n digits at off of area 0 (what is not a digit counts 0).
int digits_at(int off, int n) {
  // s starts as zeros, so a place copy_text leaves unwritten counts as digit 0. It has eight
  // bytes, which bounds n; the callers here ask for three.
  char s[8] = {};
  copy_text(P_LINE, off, n, s, 0, 0);
  int v = 0;
  // Typed "12-" with n = 3 gives 1, then 12, then 120: a wrong character keeps its decimal place
  // instead of shortening the number.
  for (int k = 0; k < n; ++k) v = v * 10 + (s[k] >= '0' && s[k] <= '9' ? s[k] - '0' : 0);
  return v;
}

}  // namespace

int type_net() {
  const t_locln* l = locln(P_LINE);
  return l && l->dl_nab == 7 ? net_AT : net_KC;
}

int type_tlg_asy() {
  const int t = line_type();
  if (t == tln_RT || t == tln_PT) return 2;
  const t_locln* l = locln(P_LINE);
  return l && is_advance(l->trf.kassa) ? 1 : 0;
}

void state_index(t_pascom* pass) {
  const t_locln* l = locln(P_LINE);
  if (!pass || !l) return;
  if (mark_in(l->trf, NUM_CZ)) {
    t_net net = net_KC;
    // One combined number is split by thousands: 123456 gives route 123 and index 456. Without
    // STB_ASY both become 0.
    const int32_t ind = STB_ASY ? getFullIndexNapr(STB_ASY, &net) : 0;
    pass->route = uint16_t(ind / 1000);
    pass->index = uint16_t(ind % 1000);
  } else if (l->dl_nab) {
    // nab is an offset into area 0, not a pointer to text. When dl_nab is 0 neither field is
    // written and the passport keeps what it held.
    pass->route = uint16_t(digits_at(l->nab, 3));
    pass->index = uint16_t(digits_at(l->nab + 3, 3));
  }
}

t_pascom* form_rc_pas() {
  t_locln* l = locln(P_LINE);
  if (!l || !TABLIN || P_LINE >= QLINES_TOTAL) return nullptr;
  auto* p = static_cast<t_pascom*>(give_mem(sizeof(t_pascom), ID_PAS));
  if (!p) return nullptr;
  const DESLN& d = TABLIN[P_LINE];
  const t_tarif& trf = l->trf;
  int ctg = 4;
  uint16_t prt = 4;
  state_pr_cat(&ctg, &prt, trf.mas_cod);
  p->ctg = uint8_t(ctg & 15);
  p->prt = uint8_t(prt & 7);
  p->type_net = t_net(type_net());
  state_index(p);
  p->rc_time = zuv_now();
  p->schem = uint16_t(trf.schem);
  p->doxod = uint8_t(trf.doxod);
  const size_t size = l->rc_comm ? std::strlen(l->rc_comm) : 0;
  // Held at 65535 because the field has sixteen bits; a length of 70000 would otherwise be stored
  // as 4464.
  p->size = uint16_t(size > 0xFFFF ? 0xFFFF : size);
  p->YB = uint8_t(mark_in(trf, NUM_YW) || mark_in(trf, NUM_YS));
  if (const int region = cnt_type_cost(&trf); region > 0) {
    p->pr_cng = 1;
    p->pr_region = uint8_t(region & 31);
  }
  p->ln_rec = d.num_line;
  p->nnapr_rc = d.ndr;
  // The counter still stands at the previous telegram, hence the one added; form_rc_day advances
  // it later.
  p->ncoms_rec = uint16_t(get_num_reciver(P_LINE) + 1);
  p->nline = -1;
  p->ncom_rec = uint16_t(ower_count_op(get_cnt_reciver(P_LINE)) + 1);
  p->pp = 1;
  if (d.auto_ans) {
    std::memcpy(p->auto_ans_rec, d.auto_ans, sizeof p->auto_ans_rec - 1);
    p->auto_ans_rec[sizeof p->auto_ans_rec - 1] = 0;
  }
  char kas[64] = {};
  // Flag 1 prints the next channel number, in step with the ones added to the counters above.
  form_kass_num(1, kas, trf.kassa);
  std::memcpy(p->kas_num, kas, sizeof p->kas_num - 1);
  if (line_type() == tln_RT || is_advance(trf.kassa)) {
    std::memcpy(p->data_give, l->data_give, 69);
    p->data_give[69] = 0;
  }
  // Both a tariff scheme and a route other than 0 are needed, so a telegram without a destination
  // is not marked as transit.
  if (p->schem && p->route) p->transit = p->pr_sx = 1;
  p->c_count_t = trf.t_word;
  p->c_count_d = trf.d_word;
  p->cost = lwGetFullCost(&trf);
  p->type_tlg = int16_t(type_tlg_asy());
  p->rkn = int16_t(d.sit ? d.sit->num_sit : 0);
  dpod_prepare(p);
  p->pr_ser = uint8_t(l->sign_dist ? 1 : 0);
  if (mark_in(trf, NUM_CZ) && l->sign_ASY_KW == 1) p->status = 11;
  p->pr_zas = uint8_t(trf.send_up ? 1 : 0);
  return p;
}
