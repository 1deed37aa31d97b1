// Routing by destination index (store/route.h): the direction of a
// telegram, its redirections, schedules and bypasses, the moves of waiting
// telegrams, the index lookups, and the attentions posted to line processes.
//
// Owned by the store; keeps no state of its own (it lives in the passport:
// numroute and the trace accumulate, the forwarding fields are written
// once). Reads the direction table TB_NAPR and the special directions of
// the configuration room. Called by the transactions, the supervision and
// the line processes; nothing here waits. Bad input gives 0 with a debug
// entry where one is named.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/services.h"
#include "kernel/ring.h"
#include "kernel/siors.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "run/run.h"
#include "standby/standby.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"

namespace {

// Gives null for 0, for -1, for a number outside the table and for an empty entry. The routing
// code uses 0 and -1 for "no direction" and relies on this test before it dereferences.
const STB_ROUTE* rec(int napr) {
  return TB_NAPR && napr > 0 && napr < MAX_QNAPR ? TB_NAPR[napr] : nullptr;
}

// The lines of a direction's chain, in order (at most kline and never more
// than the line table holds, so a damaged chain cannot loop).
template <class F>
void for_lines(const STB_ROUTE* np, F f) {
  // f returns true to stop the walk early. Without a direction or a line table f is never called,
  // so callers must have a result ready for "no lines seen".
  if (!np || !TABLIN) return;
  int l = np->line1;
  for (int k = 0; l >= 0 && l < QLINES_TOTAL && k < np->kline && k < QLINES_TOTAL; ++k) {
    if (f(l)) return;
    l = TABLIN[l].next_ln_pr;
  }
}

// A direction counts as blocked by its own status or when each of its lines is in S_BD. route_obx
// uses a milder test that still accepts a target in S_BT.
bool blocked(const STB_ROUTE* np) {
  return np->status == S_BT || np->status == S_BD || is_all_line_of_dir_in(np, S_BD);
}

// Number and type must change together. np must not be null, and the line binding nline is left
// for the caller to reset.
void go_to(t_pascom* p, const STB_ROUTE* np) {
  p->nnapr = np->num;
  p->lnapr = np->type;
}

// The forwarding record: the destination as first given, kept once.
void forwarding(t_pascom* p, int32_t ind6) {
  // Reads the direction already chosen, so go_to has to run first. index_for == 0 means "not
  // recorded yet", which is what keeps a later redirection from overwriting the first destination.
  const STB_ROUTE* np = rec(p->nnapr);
  if (p->index_for == 0 && STB_IND != STB_PROT && np != STB_IND) {
    p->index_for = ind6;
    p->net_for = p->type_net;
    p->napr_for = p->nnapr;
  }
}

// Redirection by a table of targets (key: priority or category).
template <class T>
int redirect(t_pascom* p, const T* table, int key, int keys) {
  if (!table || key < 0 || key >= keys) return 0;
  // A target index takes precedence over a direction number, and if it leads nowhere, obx_np is
  // not tried: the redirection fails and the passport stays unchanged.
  const int target = table->obx[key] ? test_6index(table->obx[key], table->net[key]) : table->obx_np[key];
  const STB_ROUTE* np = rec(target);
  if (!np) return 0;
  go_to(p, np);
  // The line is released because the old binding belonged to the previous direction. The trace
  // also raises numroute, so a redirection uses up one of the two bypass steps.
  p->nline = -1;
  route_trace(p, target);
  return 1;
}

// Target of bypass number k of a direction: its direction number, else its
// 6-digit index routed.
int bypass_target(const STB_ROUTE* d, int k) {
  // The same precedence is repeated in replaceIndForObxod; the two must agree, or the address
  // would be rewritten for a bypass that was taken by number.
  if (d->obxod.npr_obx[k] > 0) return d->obxod.npr_obx[k];
  if (d->obxod.ind_obx[k] > 0) return test_index(d->obxod.ind_obx[k], d->obxod.net_obx[k]);
  return 0;
}

}  // namespace

int napr_ok(int napr) { return rec(napr) != nullptr; }

STB_ROUTE* route_l_des(int napr) { return TB_NAPR && napr > 0 && napr < MAX_QNAPR ? TB_NAPR[napr] : nullptr; }

void route_trace(t_pascom* p, int napr) {
  // The trace has two places. Further moves still happen but are not recorded, and numroute stays
  // at 2, which ends the bypass search in route_prim and route_obx.
  if (p->numroute >= 2) return;
  p->trass_obx[p->numroute] = {int16_t(napr), -1};
  ++p->numroute;
}

// Bit n of the mask allows priority n. Mask 0x1C allows 2, 3 and 4: for priority 2, 0x1C >> 2 = 7
// is odd; for priority 1, 0x1C >> 1 = 14 is even. The range test also keeps the shift count valid.
int is_enable_obx(int prt, uint8_t msk_obx) { return prt >= 0 && prt <= 4 && ((msk_obx >> prt) & 1) ? 1 : 0; }

int is_all_line_of_dir_in(const STB_ROUTE* stb, t_stln status) {
  if (!stb || stb->kline <= 0 || stb->line1 < 0) return 0;
  // any tells "all lines match" from "no line was visited"; without it a direction whose chain
  // yields nothing would count as fully in the status.
  bool all = true, any = false;
  for_lines(stb, [&](int l) {
    any = true;
    if (TABLIN[l].state_line != status) all = false;
    return !all;
  });
  return any && all ? 1 : 0;
}

// ---------------------------------------------------------------- lookups

int test_mindex(int32_t ind, int16_t net) {
  // ind is the code, the index without its last three digits. The lowest direction number that
  // lists it wins, so the order of the table decides between duplicates.
  if (ind <= 0 || !TB_NAPR) return 0;
  for (int n = 1; n < MAX_QNAPR; ++n) {
    const STB_ROUTE* np = TB_NAPR[n];
    if (!np || (net == net_KC && np->hard == h_ckk_zuv)) continue;
    if (in_list16(np->sp_ind, np->inet, ind, t_net(net))) return n;
  }
  return 0;
}

int isAT_ROUTE_LOC(int32_t ind) {
  // Zero marks an empty place in AT_ROUTE_LOC and must not match.
  if (ind == 0) return 0;
  for (int16_t c : AT_ROUTE_LOC)
    if (c != 0 && c == ind) return 1;
  return 0;
}

int test_pc_at(int32_t ind, int16_t net) {
  if (ind <= 0 || !TB_NAPR) return 0;
  // The leading part of the index: 123456 gives 123.
  const int32_t code = ind / 1000;
  // A code outside AT_ROUTE_LOC is searched as a net_KC code in the directions' short lists. This
  // branch ends here and has no fallback.
  if (net == net_AT && !isAT_ROUTE_LOC(code)) {
    for (int n = 1; n < MAX_QNAPR; ++n)
      if (const STB_ROUTE* np = TB_NAPR[n]; np && in_list16(np->sp_ind, np->inet, code, net_KC)) return n;
    return 0;
  }
  if (net == net_AT) {
    int fallback = 0;
    for (int n = 1; n < MAX_QNAPR; ++n) {
      const STB_ROUTE* np = TB_NAPR[n];
      if (!np) continue;
      const t_tpln t = np->type;
      if (!(t == kk_AB || t == kk_MAG || t == kk_KMG || t == tln_IND || t == tln_BIT ||
            (t == tln_ODP && np->net == net_AT)))
        continue;
      // Remembers the first direction of a suitable type even if it does not list the index; it is
      // used after both passes fail, and then only when ZUV_R is set.
      if (!fallback) fallback = n;
      if (in_list32(np->sp_ind6, np->inet6, ind, net_AT)) return n;
    }
    // Second choice, reached when no direction lists the full six digits: a kk_MAG or kk_KMG
    // direction that lists the code for net_AT. sp_ind ends with a zero, and inet runs parallel to
    // it.
    for (int n = 1; n < MAX_QNAPR; ++n) {
      const STB_ROUTE* np = TB_NAPR[n];
      if (!np || (np->type != kk_MAG && np->type != kk_KMG) || !np->sp_ind || !np->inet) continue;
      for (int i = 0; np->sp_ind[i]; ++i)
        if (isAT_ROUTE_LOC(np->sp_ind[i]) && np->sp_ind[i] == code && np->inet[i] == net_AT) return n;
    }
    return ZUV_R ? fallback : 0;
  }
  if (net == net_KC) {
    // The same order as for net_AT, full index, then code, then fallback, but among kk_MAG
    // directions alone.
    int fallback = 0;
    for (int n = 1; n < MAX_QNAPR; ++n) {
      const STB_ROUTE* np = TB_NAPR[n];
      if (!np || np->type != kk_MAG) continue;
      if (!fallback) fallback = n;
      if (in_list32(np->sp_ind6, np->inet6, ind, net_KC)) return n;
    }
    for (int n = 1; n < MAX_QNAPR; ++n) {
      const STB_ROUTE* np = TB_NAPR[n];
      if (np && np->type == kk_MAG && in_list16(np->sp_ind, np->inet, code, net_KC)) return n;
    }
    return ZUV_R ? fallback : 0;
  }
  return 0;
}

int test_nindex(int32_t) { return 0; }

int test_index(int32_t ind, int16_t net) {
  if (ind <= 0) return 0;
  if (net == net_KC) {
    // The search goes from the most specific to the most general: the full index, the code, then
    // test_pc_at. For 123456 the code is 123. An earlier hit hides the later ones, so the order is
    // part of the result.
    if (int n = test_6index(ind, net_KC)) return n;
    const int32_t code = ind / 1000;
    if (int n = code == ROUTE_LOC ? test_nindex(ind % 1000) : test_mindex(code, net_KC)) return n;
    return test_pc_at(ind, net_KC);
  }
  if (net == net_AT) return test_pc_at(ind, net_AT);
  return 0;
}

STB_ROUTE* route_kk_at(const char* number) {
  // The first character selects the network and up to six digits follow: "2123456" means net_AT
  // and index 123456. A number starting with '1' is net_KC and yields null.
  if (!number || !number[0] || !TB_NAPR) return nullptr;
  const t_net net = number[0] == '1' ? net_KC : net_AT;
  // Seven zeroed bytes leave a terminator after six digits, and a shorter number simply ends the
  // copy early.
  char digits[7] = {};
  for (int i = 0; i < 6 && number[1 + i]; ++i) digits[i] = number[1 + i];
  const int32_t ind = int32_t(std::strtol(digits, nullptr, 10));
  if (net == net_KC) return nullptr;
  for (int n = 1; n < MAX_QNAPR; ++n) {
    STB_ROUTE* np = TB_NAPR[n];
    if (!np) continue;
    if ((np->type == kk_AB || np->type == kk_KMG || (np->type == tln_ODP && np->net == net_AT)) &&
        in_list32(np->sp_ind6, np->inet6, ind, net))
      return np;
  }
  for (int n = 1; n < MAX_QNAPR; ++n) {
    STB_ROUTE* np = TB_NAPR[n];
    if (np && np->type == kk_KMG && in_list16(np->sp_ind, np->inet, ind / 1000, net)) return np;
  }
  return nullptr;
}

// Tries ever weaker conditions over the chain and takes the first line that meets one. -1 means
// that the direction is unknown or has no first line; any other result may still be a line that is
// not ready.
int find_ln_rocket(int napr) {
  const STB_ROUTE* np = rec(napr);
  if (!np) return -1;
  int found = -1;
  auto pass = [&](auto want) {
    for_lines(np, [&](int l) {
      if (want(TABLIN[l])) found = l;
      return found >= 0;
    });
    return found >= 0;
  };
  auto free_pb = [](const DESLN& d) { return d.state_line == S_PB || d.state_line == S_BP2; };
  if (pass([&](const DESLN& d) { return free_pb(d) && d.type_line == tln_MAG; })) return found;
  // Lines of type tln_MAG were already tried, so what this pass adds is the lines with sign_r.
  if (pass([&](const DESLN& d) { return free_pb(d) && (d.type_line == tln_MAG || d.sign_r); })) return found;
  if (pass([](const DESLN& d) { return d.state_line == S_BA && d.sign_r; })) return found;
  // Last resort: the head of the chain, whatever its state.
  return np->line1 >= 0 ? np->line1 : -1;
}

// Writes nine characters and a terminator, so t needs ten bytes. Both formats have that length:
// direction 5 owned by MAY gives "005-10/00" for tln_MAG; with ROUTE_LOC 77, direction 1005 of
// another type gives "077005/00". The double remainder keeps negative numbers within three digits,
// -1 becoming 999.
int get_exp_number(const STB_ROUTE* stb, char* t) {
  if (!stb || !t) return 0;
  char b[24];
  if (stb->type == tln_MAG)
    std::snprintf(b, sizeof b, "%03d-%c0/00", (stb->num % 1000 + 1000) % 1000, stb->owner == MAY ? '1' : '2');
  else
    std::snprintf(b, sizeof b, "%03d%03d/00", (ROUTE_LOC % 1000 + 1000) % 1000, (stb->num % 1000 + 1000) % 1000);
  std::memcpy(t, b, 9);
  t[9] = 0;
  return 1;
}

// ---------------------------------------------------------------- routing

void route_go_obt(t_pascom* p) {
  // Without STB_OBT the number stays as it was. Coming from route_0 that is -1, so route then
  // returns 0.
  if (STB_OBT) p->nnapr = STB_OBT->num;
  p->lnapr = tln_OBT;
  p->nline = -1;
}

void route_go_ind(t_pascom* p) {
  // Priority 0 goes to the STB_OBT direction before t_ind is looked at.
  if (p->prt == 0) {
    route_go_obt(p);
    return;
  }
  if (p->t_ind) {
    if (STB_KCC) p->nnapr = STB_KCC->num;
    p->lnapr = tln_KCC;
  } else {
    if (STB_IND) p->nnapr = STB_IND->num;
    p->lnapr = tln_IND;
  }
  p->nline = -1;
}

// An absent table, a priority above 4 or a target that does not resolve gives 0, and the passport
// keeps its direction.
int redirect_by_prt(t_pascom* p) {
  const STB_ROUTE* np = rec(p->nnapr);
  return np ? redirect(p, np->pbl_red_by_prt, p->prt, 5) : 0;
}

int redirect_by_ctg(t_pascom* p) {
  const STB_ROUTE* np = rec(p->nnapr);
  return np ? redirect(p, np->pbl_red_by_ctg, p->ctg, 9) : 0;
}

void route_0(t_pascom* p) {
  // Starts from "no direction", so a result of an earlier routing cannot survive a failed one.
  // Below, 0 is also set for telegrams that are to get none; route returns 0 for both.
  p->nnapr = -1;
  // Code 123 and index 45 give 123045; the remainder by 1000 restores the last three digits.
  const int32_t ind6 = int32_t(p->route) * 1000 + p->index;
  // Callers test rec(n) first because go_to dereferences it, and go_to precedes forwarding, which
  // looks at the new direction.
  auto by_index = [&](int n) {
    go_to(p, rec(n));
    forwarding(p, ind6);
  };
  if (p->type_net == net_AT) {
    if (int n = test_index(ind6, net_AT); rec(n)) by_index(n);
    else if (p->type == 1) p->nnapr = 0;
    else route_go_ind(p);
    return;
  }
  if (p->ctg == 2 && STB_MT) {
    const STB_ROUTE* own = TABLIN && P_LINE < QLINES_TOTAL ? TABLIN[P_LINE].snp : nullptr;
    // A telegram that came in on a line of STB_MT itself is not sent straight back there by this
    // rule; it goes on to the ordinary lookup.
    if (p->MG != 10 && own != STB_MT) {
      go_to(p, STB_MT);
      return;
    }
    // With MG 10, just the local indices 900-999 go to STB_MT. 911 is excepted, and the next test
    // picks it up for priority 0.
    if (p->MG == 10 && p->route == ROUTE_LOC && p->index >= 900 && p->index <= 999 && p->index != 911) {
      go_to(p, STB_MT);
      return;
    }
  }
  if (p->prt == 0 && p->route == ROUTE_LOC && p->index == 911) {
    route_go_obt(p);
    return;
  }
  if (p->route == 0) {
    if (p->type == 1) p->nnapr = 0;
    else route_go_ind(p);
    return;
  }
  if (int n = test_index(ind6, p->type_net); rec(n)) {
    by_index(n);
    return;
  }
  // No direction lists the index. Priority 0 and categories 0 and 1 go to STB_OBT; scheme
  // telegrams and type 1 are left without a direction, and the rest go through route_go_ind.
  if (p->prt == 0 || p->ctg == 0 || p->ctg == 1) route_go_obt(p);
  else if (p->schem) p->nnapr = 0;
  else if (p->type == 1) p->nnapr = 0;
  else route_go_ind(p);
}

int route(t_pascom* p) {
  if (!p) {
    print_debug(42, nullptr);
    return 0;
  }
  route_0(p);
  if (!rec(p->nnapr)) return 0;
  // A redirection by priority excludes one by category, so at most one of them is applied.
  if (!redirect_by_prt(p)) redirect_by_ctg(p);
  // The direction is read again, because the redirection may just have changed it.
  if (const STB_ROUTE* np = rec(p->nnapr); np && np->type == tln_MAG && p->MG == 10) p->transit = 1;
  // Priority 0 alerts a line at once instead of waiting for the queue to be served. -1 means the
  // direction has no line at all, and the telegram then goes to STB_OBT.
  if (p->prt == 0) {
    int l = find_ln_rocket(p->nnapr);
    if (l != -1) send_yk(l, 3, 0, 0);
    else route_go_obt(p);
  }
  return route_prim(p);
}

int route_prim(t_pascom* p) {
  if (!p) return 0;
  if (p->nnapr < 1 || p->nnapr >= MAX_QNAPR) {
    print_debug(39, nullptr);
    return 0;
  }
  const STB_ROUTE* d = rec(p->nnapr);
  if (!d) return 0;
  // d stays the original direction throughout: bypasses are taken from its table, not from that of
  // a bypass target. Each repeat raises numroute, so the loop ends after two steps at most.
  while (p->numroute < 2 && (d->status == S_BT || d->status == S_BD)) {
    // A direction in S_BT has one substitute per weekday. If there is none, the mask forbids the
    // priority or the substitute is blocked too, the telegram keeps its direction.
    if (d->status == S_BT) {
      const int day = get_week_day();
      if (!d->blt || day < 0 || day > 6) break;
      const SBL_TIM& e = d->blt->bl_tim[day];
      if (e.obx == -1 || !is_enable_obx(p->prt, e.msk_obx)) break;
      const STB_ROUTE* alt = rec(test_6index(e.obx, e.net));
      if (!alt || blocked(alt)) break;
      go_to(p, alt);
      route_trace(p, alt->num);
      p->nline = -1;
      break;
    }
    const STB_ROUTE* t = rec(bypass_target(d, p->numroute));
    if (!t || !is_enable_obx(p->prt, d->obxod.msk_obx)) break;
    if (blocked(t)) {
      // A blocked bypass is counted without a trace entry. If bypass 0 is blocked and bypass 1 is
      // taken, the trace is written in place 1 and numroute becomes 2.
      ++p->numroute;
      continue;
    }
    go_to(p, t);
    route_trace(p, t->num);
    p->nline = -1;
    // Must follow route_trace: it finds the bypass just used as numroute - 1.
    replaceIndForObxod(d, p);
    break;
  }
  // These overrides come after the bypasses and replace their choice. A telegram received on a
  // tln_MAG line is treated first; the STB_PROT test applies to the others.
  if (ZUV_R) {
    const bool from_trunk = TABLIN && p->ln_rec < QLINES_TOTAL && TABLIN[p->ln_rec].type_line == tln_MAG;
    if (from_trunk) {
      if (p->type == 1 && STB_PROT) {
        p->nnapr = STB_PROT->num;
        p->lnapr = tln_PRT;
      } else {
        p->nnapr = 895;
        p->lnapr = tln_RKG;
      }
      p->nline = -1;
    } else if (STB_PROT && p->nnapr == STB_PROT->num) {
      p->nnapr = 128;
      p->lnapr = tln_MAG;
      p->nline = -1;
    }
  }
  // Placed after every change of direction, so that the lines alerted belong to the final one.
  send_att(p->nnapr);
  if (p->nnapr < 1 || p->nnapr >= MAX_QNAPR) {
    print_debug(40, nullptr);
    return 0;
  }
  return 1;
}

int replaceIndForObxod(const STB_ROUTE* stb, t_pascom* p) {
  // numroute - 1 indexes the bypass table, so anything but 1 or 2 is refused.
  if (!stb || !p || (p->numroute != 1 && p->numroute != 2)) return 0;
  const int k = p->numroute - 1;
  // A bypass given by direction number, or without an index, keeps the telegram's address; that
  // still counts as success.
  if (stb->obxod.ind_obx[k] <= 0 || stb->obxod.npr_obx[k] > 0) return 1;
  // The original address is saved before it is overwritten. nnapr is already the bypass direction
  // here, since both callers run go_to first.
  if (p->index_for == 0) {
    p->index_for = int32_t(p->route) * 1000 + p->index;
    p->net_for = p->type_net;
    p->napr_for = p->nnapr;
  }
  const int32_t ind = stb->obxod.ind_obx[k];
  // Splits the index the way route_0 joins it: 123456 becomes route 123 and index 456.
  p->route = uint16_t(ind / 1000);
  p->index = uint16_t(ind % 1000);
  p->type_net = stb->obxod.net_obx[k];
  return 1;
}

// Chooses a new direction for a telegram already queued. The choice goes into the passport alone:
// the element keeps its direction and place until it is moved separately.
int route_obx(t_pascom* p, SQUE* q) {
  if (!p || !q) return 0;
  const STB_ROUTE* d = rec(p->nnapr);
  if (!d) {
    print_debug(41, nullptr);
    return 0;
  }
  if (!redirect_by_prt(p) && !redirect_by_ctg(p)) {
    for (;;) {
      if (p->numroute >= 2) {
        // Both steps are used up; the mark on the element records that no further bypass is
        // available.
        q->disable_obx = 1;
        return 0;
      }
      const STB_ROUTE* t = rec(bypass_target(d, p->numroute));
      // A telegram in queue 1 is already given to a line and must stay. The priority tested is the
      // element's, not the passport's.
      if (!t || q->nom_que == 1 || !is_enable_obx(q->nom_prt, d->obxod.msk_obx)) return 0;
      if (t->status == S_BD || is_all_line_of_dir_in(t, S_BD)) {
        // The count stays raised even if the search then fails, so a later call continues with the
        // next bypass.
        ++p->numroute;
        continue;
      }
      p->nline = -1;
      go_to(p, t);
      route_trace(p, t->num);
      replaceIndForObxod(d, p);
      break;
    }
  }
  send_att(p->nnapr);
  return 1;
}

// ---------------------------------------------------------------- moves of waiting telegrams

static void go_queue(t_pascom* p, SQUE* q, bool rmoty) {
  // p->dcom is the telegram's slot and is used for the queue, the file and the journal alike. On a
  // reserve nothing is moved.
  if (isRESERV || !p || !q || isInvalid(p->dcom)) return;
  if (rmoty && STB_RMOTY) go_to(p, STB_RMOTY);
  const int napr = p->nnapr;
  // The passport's priority has three bits and could hold 5-7, while a direction has lists for
  // 0-4; higher values join the lowest list.
  const int prt = p->prt < 5 ? p->prt : 4;
  q->nom_que = 0;
  q->nom_prt = uint8_t(prt);
  q->nom_napr = int16_t(napr);
  route_trace(p, napr);
  que_ins(p->dcom, napr, 0, prt);
  tarx_corr_inc(napr, 0);
  if (rmoty) pasp_write(p, p->dcom);
  write_que(p->dcom, 0);
  napr_line_dd(napr);
  jr_que_copy(p->dcom, napr, 0, prt);
}

void go_RMOTY(t_pascom* p, SQUE* q) { go_queue(p, q, true); }
void go_new_napr(t_pascom* p, SQUE* q) { go_queue(p, q, false); }

// ---------------------------------------------------------------- events

void send_att(int napr) {
  const STB_ROUTE* np = rec(napr);
  // Directions in any other status are not alerted.
  if (!np || (np->status != S_RS && np->status != S_PB)) return;
  for_lines(np, [&](int l) {
    if (np->net == net_LAN) write_inp_rs(make_siors(EV_LANATT, uint16_t(l), CODE_ATTENTION));
    else put_rs_inp(make_siors(EV_LINE, uint16_t(l), CODE_ATTENTION, 0, 555));
    // Never stops the walk, so each line of the chain gets its own event.
    return false;
  });
}

void send_att_sxem(int schem, int16_t value) {
  // value travels as a 16-bit pattern: -1 is sent as 65535.
  write_inp_rs(make_siors(EV_CMD, uint16_t(NLINES_FON), 30, 0, uint16_t(schem), uint16_t(value)));
}

void att_all() {
  if (TR_SOOB_QUE == 0 || !CAT) return;
  for (int n = 1; n < MAX_QNAPR; ++n) {
    if (!rec(n)) continue;
    // Priority 0 gets an extra alert to one chosen line. The general test below runs as well, so
    // such a direction may receive both.
    if (c_give_comm(n, 0, 0) > 0) {
      int l = find_ln_rocket(n);
      if (l >= 0) send_yk(l, 3, 0, 0);
    }
    if (c_give_comm_all(n, 0) > 0) send_att(n);
  }
}
