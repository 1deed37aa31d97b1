// Operator-line statistics records and the numbering restart (see
// oprecords.h).
#include "telegram/oprecords.h"

#include <cstdint>
#include <cstring>

#include "kernel/kernel.h"
#include "platform/cp866.h"
#include "stat/stat.h"
#include "store/passport.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/counters.h"
#include "telegram/dialog.h"
#include "telegram/format.h"
#include "telegram/locln.h"
#include "telegram/tariff.h"

namespace {

// Counts accepted and printed telegrams in the shift and day records, and sets the outgoing
// numbering back on request. In both directions the shift record is updated first, because the day
// step ends by writing the two records to the file. Amounts come from the tariff card on
// acceptance and from the passport on printing, so the card must still belong to the telegram
// being counted. For a restart, put_start_count supplies an empty buffer, form_start_count has the
// request classified and words the answer, and set_ln_count moves the counters and requeues
// telegrams.
const char* const bad_number = " - ОШИБКА В НОМЕPЕ ЗАПPАШИВАЕМОЙ ТЕЛЕГРАММЫ"_866;
const char* const not_kept = "  НЕТ В АРХИВЕ ОБРАЩАЙТЕСЬ В КСС"_866;
constexpr int TOP = 999;  // channel numbers run 1..999, then 1 again

DESLN* running() { return TABLIN && P_LINE < QLINES_TOTAL ? &TABLIN[P_LINE] : nullptr; }
const t_tarif* card() {
  const t_locln* l = running() ? locln(P_LINE) : nullptr;
  return l ? &l->trf : nullptr;
}
// The line's own shift record; null for the shared one.
t_stat_st* own_shift() {
  DESLN* d = running();
  return d && d->sit && d->sit != SIT ? d->sit : nullptr;
}

// Amounts grow without passing the largest one (costs saturate there).
void add(int32_t& sum, int32_t v) {
  // Summed in 64 bits so that the test itself cannot overflow: 2147483647 plus 1 stays at
  // 2147483647 instead of turning negative.
  const int64_t s = int64_t(sum) + v;
  sum = s > INT32_MAX ? INT32_MAX : s < INT32_MIN ? INT32_MIN : int32_t(s);
}

// A channel number brought into 1..999.
int wrapped(int n) {
  while (n < 1) n += TOP;
  while (n > TOP) n -= TOP;
  // Zero counts as the number before 1: 0 gives 999, -5 gives 994 and 1000 gives 1.
  return n;
}

}  // namespace

// ---- counting ------------------------------------------------------------

int type_kassa() {
  // A line without a card is switched on -1 and lands in the default with the kinds not listed, so
  // callers need no test for null.
  const t_tarif* t = card();
  switch (t ? t->kassa : -1) {
    case 0: case 2: case 5: return 1;
    case 3: case 4: return 2;
    case 6: case 7: case 8: return 3;
    default: return 0;
  }
}

void form_rc_sit(const t_pascom*) {
  t_stat_st* s = own_shift();
  const t_tarif* t = card();
  if (!s || !t) return;
  // Telegrams with doxod 1 are counted by number alone; their cost enters none of the shift's
  // sums.
  if (t->doxod == 1) {
    ++s->count_rm;
    return;
  }
  // On a tln_RT line the shift books the telegram as kind 1 whatever the card's cash desk.
  // running() cannot be null here, since own_shift has already found a record through it.
  const int kind = running()->type_line == tln_RT ? 1 : type_kassa();
  switch (kind) {
    case 1:
      add(s->summa1, t->full_cost), add(s->summa_nds1, t->nds_cost), ++s->count1;
      add(s->summa_nal, t->nal_cost);
      break;
    case 2: add(s->summa2, t->full_cost), add(s->summa_nds2, t->nds_cost), ++s->count2; break;
    case 3: add(s->summa3, t->full_cost), add(s->summa_nds3, t->nds_cost), ++s->count3; break;
    default: break;
  }
}

void form_rc_day() {
  DESLN* d = running();
  if (!d) return;
  // Advanced even when the line has no day record or card, because the channel numbering must go
  // on. form_rc_pas adds one to this counter, so it has to run before this step.
  inc_cnt_reciver(P_LINE);
  const t_tarif* t = card();
  if (d->stat_ln && t) {
    t_stat_bd& b = *d->stat_ln;
    if (t->doxod == 1) {
      ++b.n_rekl;
    } else {
      const int32_t c = lwGetFullCost(t);
      const int kind = type_kassa();
      struct Payer {
        int32_t& sum;
        uint16_t &n_cas, &n_adv;
        int32_t &s_cas, &s_adv;
      };
      // The references in Payer let one body serve three sets of fields. An advance payment (kind
      // 2) of 500 with type_cost 1 adds 500 to sum_budget and s_adv_budget and 1 to n_adv_budget;
      // kinds 0 and 3 enter the sum alone.
      auto count = [&](Payer p) {
        add(p.sum, c);
        if (kind == 1) ++p.n_cas, add(p.s_cas, c);
        else if (kind == 2) ++p.n_adv, add(p.s_adv, c);
      };
      switch (t->type_cost) {
        case 0: count({b.sum_popyl, b.n_cas_popyl, b.n_adv_popyl, b.s_cas_popyl, b.s_adv_popyl}); break;
        case 1: count({b.sum_budget, b.n_cas_budget, b.n_adv_budget, b.s_cas_budget, b.s_adv_budget}); break;
        case 2: count({b.sum_econ, b.n_cas_econ, b.n_adv_econ, b.s_cas_econ, b.s_adv_econ}); break;
        default: break;
      }
    }
  }
  // Both records of the line go to the file, the shift's with the day's.
  control_stat_line(P_LINE);
}

void form_rc_stat(const t_pascom* pass) {
  form_rc_sit(pass);
  form_rc_day();
}

void form_tr_sit(const t_pascom* pass) {
  t_stat_st* s = own_shift();
  if (s && pass && pass->t_asy_cost) add(s->summa_opl, pass->cost);
}

void form_tr_day(const t_pascom* pass) {
  DESLN* d = running();
  if (!d || !pass) return;
  inc_cnt_transmit(P_LINE);
  if (d->stat_ln) {
    if (pass->status == 3) ++d->stat_ln->num_repeat;
    if (pass->t_asy_cost) add(d->stat_ln->sum_opl, pass->cost);
  }
  control_stat_line(P_LINE);
}

void form_tr_stat(const t_pascom* pass) {
  form_tr_sit(pass);
  // A service telegram of the centre carries no channel number.
  if (pass && pass->type != 1) form_tr_day(pass);
  else control_stat_ln();
}

// ---- the numbering restart ------------------------------------------------

int analiz_num_start(int qrem, int count, int num) {
  if (qrem == 0 || qrem > TOP) return 0;
  // A number above the counter makes sense only after a wrap. With count 20 and num 20, a request
  // for 50 was never sent and gives 0.
  if (qrem > count) {
    // The request lies before the last wrap of the numbering.
    if (num < TOP) return 0;
    const int d = count + TOP - qrem;
    return d == 11 ? 2 : d > 11 ? 3 : 4;
  }
  // With ten or fewer numbers used since 1, a request not above the counter lies within the ten
  // kept.
  if (count <= 10) return 4;
  // With count 50 the ten kept are 41 to 50: a request for 40 gives 2, for 30 gives 1, and for 41
  // gives 4.
  if (qrem == count - 10) return 2;
  if (qrem < count - 10) return 1;
  return 4;
}

int form_start_count(char* buf, int qrem, int count, int num) {
  if (!buf) return FALSE;
  const int kind = analiz_num_start(qrem, count, num);
  // Nothing is missing, so the numbering is set back without an answer and buf stays untouched.
  if (kind == 4) {
    set_ln_count(qrem);
    return FALSE;
  }
  put_item(0, 4, qrem, buf);
  if (kind == 1 || kind == 3) {
    // The numbers before the ten kept, up to the first of them.
    std::strcat(buf, "-");
    // For a request of 30 at count 50 the answer names 30-40, and the numbering below resumes at
    // 41, so the two ranges meet without a gap.
    put_item(0, 4, wrapped(count - 10), buf);
  }
  std::strcat(buf, " ");
  std::strcat(buf, kind == 0 ? bad_number : not_kept);
  std::strcat(buf, "\n\r\r\n\r\n");
  // Kind 0 takes neither branch: a wrong number is answered but leaves the counters and the queue
  // as they were.
  if (kind == 1 || kind == 3) set_ln_count(wrapped(count - 9));
  else if (kind == 2) set_ln_count(wrapped(qrem + 1));
  return TRUE;
}

void set_ln_count(int new_count) {
  if (!running() || new_count < 1 || new_count > TOP) return;
  // Read before the counter is overwritten below, since the distance back is measured from the old
  // value.
  const int count = get_cnt_transmit(P_LINE);
  // A number above the counter was sent before the numbering wrapped.
  const int d = new_count > count ? count - new_count + TOP + 1 : count - new_count + 1;
  const int num = get_num_transmit(P_LINE);
  // The counter holds the last number used, so it goes one below the wanted one: 40 makes the next
  // telegram 41.
  put_cnt_transmit(P_LINE, uint16_t(new_count - 1));
  // The total goes back by the same distance: from count 50 to new number 41, d is 10 and a total
  // of 1200 becomes 1190. It stops at 0 because the field is unsigned.
  put_num_transmit(P_LINE, uint16_t(num > d ? num - d : 0));
  find_comm(new_count, d, FALSE);
}

int put_start_count() {
  t_locln* l = running() ? locln(P_LINE) : nullptr;
  if (!l) return 2;
  // The answer is built by appending, so old text in buf would otherwise stand in front of it.
  std::memset(l->buf, 0, sizeof l->buf);
  if (!form_start_count(l->buf, l->qrem, get_cnt_transmit(P_LINE), get_num_transmit(P_LINE))) return 2;
  return put_comm(P_LINE, l->buf, 0, 1);
}
