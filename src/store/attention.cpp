// The attention list (store/attention.h): its entries, their removal at
// confirmation and deletion, and the clock's walk that ages the delivery
// controls and drops old entries.
//
// Owned by the store: AT_QUE and its entries (pool blocks). Called by the
// storing, confirming and deleting transactions, the start-up and the clock
// process. The walk never holds an entry across the reports it sends
// (storing a report yields): the entries whose control ended are taken out
// of the list first, and reported afterwards; the rockets whose timeline is
// due are followed after the walk, each looked up in the list again first.
#include <utility>
#include <vector>

#include "config/services.h"
#include "kernel/kernel.h"
#include "store/store.h"
#include "tables/params.h"
#include "titlebar/cells.h"

S_ATTENTION* AT_QUE = nullptr;

namespace {

void redraw() {
  if (START_ZUV) return;
  inf_attention();
  control_att();
}

void unlink(S_ATTENTION* a) {
  if (a->priv) a->priv->next = a->next;
  else AT_QUE = a->next;
  if (a->next) a->next->priv = a->priv;
  a->next = a->priv = nullptr;
}

t_att kind_of(const t_pascom* p) {
  if (p->prt == 0 && p->type != 1) return at_ROCKET;
  if (p->ctg == 0) return at_BP;
  if (p->ctg == 1) return at_KRIPT;
  if (p->schem != 0 && !p->transit) return at_SX;
  return at_NULL;
}

}  // namespace

void attention_include(const t_pascom* p, S_WORK_SXEM* record) {
  if (!p) return;
  const t_att kind = kind_of(p);
  if (kind == at_NULL) return;
  auto* a = static_cast<S_ATTENTION*>(give_mem(sizeof(S_ATTENTION), 36));
  if (!a) return;
  a->type_att = kind;
  a->swx = record;
  a->dcom = p->schem ? p->schem_head : p->dcom;
  a->time_creat = p->rc_time;
  a->next = AT_QUE;
  a->priv = nullptr;
  if (AT_QUE) AT_QUE->priv = a;
  AT_QUE = a;
  redraw();
}

// A rocket's entry carries its delivery control, which nothing else would
// free once the entry is gone: it goes with the entry.
void attention_delete(const t_pascom* p) {
  if (!p || p->schem) return;
  if (p->prt != 0 && p->ctg != 0 && p->ctg != 1) return;
  for (S_ATTENTION* a = AT_QUE; a; a = a->next)
    if (a->dcom == p->dcom) {
      S_WORK_SXEM* w = a->type_att == at_ROCKET && a->swx && a->swx->nom == 0 ? a->swx : nullptr;
      att_att_del(a);
      if (w) destroy_sxem(w);
      break;
    }
  redraw();
}

void att_att_del(S_ATTENTION* entry) {
  if (!entry) return;
  unlink(entry);
  free_mem(entry, 36);
}

int attention_count() {
  int n = 0;
  for (const S_ATTENTION* a = AT_QUE; a; a = a->next) ++n;
  return n;
}

int attention_has(const S_ATTENTION* entry, const S_WORK_SXEM* record) {
  for (const S_ATTENTION* a = AT_QUE; a; a = a->next)
    if (a == entry) return a->swx == record ? 1 : 0;
  return 0;
}

void prow_schem(int16_t step) {
  const uint32_t now = zuv_now();
  S_ATTENTION* ended = nullptr;  // taken out of the list, reported below
  // Rockets whose control is due; followed after the walk, each looked up
  // again first (following one may store reports, which yields).
  std::vector<std::pair<S_ATTENTION*, S_WORK_SXEM*>> rockets;
  for (S_ATTENTION* a = AT_QUE; a;) {
    S_ATTENTION* next = a->next;
    S_WORK_SXEM* w = a->swx;
    if (!w) {
      if (now > a->time_creat && now - a->time_creat > uint32_t(TIME_SXEM[3] > 0 ? TIME_SXEM[3] : 0))
        att_att_del(a);
    } else {
      w->time_live = int16_t(w->time_live + step);
      if (w->prt >= 0 && w->prt <= 4 && w->time_live >= TIME_SXEM[w->prt] + step) {
        unlink(a);
        a->next = ended;
        ended = a;
      } else if (w->prt == 0) {
        rockets.push_back({a, w});
      }
    }
    a = next;
  }
  for (auto [a, w] : rockets)
    if (attention_has(a, w)) rocket_control(a, step);
  if (!ended) return;
  while (S_ATTENTION* a = ended) {
    ended = a->next;
    S_WORK_SXEM* w = a->swx;
    free_mem(a, 36);
    if (w->prt != 0) print_sxem_end(w);
    send_att_sxem(w->nom, 0);
    destroy_sxem(w);
  }
  redraw();
}
