// The cost of a telegram from its marks, its words and the tariff tables
// (see tariff.h). Amounts are kopecks; every product and sum is figured in
// 64 bits and narrowed to the 32-bit fields with saturation, so a huge
// count or rate can never wrap into a small or negative cost. A tariff type
// outside the tables prices at 0.
#include <climits>
#include <cstdint>
#include <cstring>

#include "kernel/kernel.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/parprot.h"
#include "tables/types.h"
#include "telegram/passport.h"
#include "telegram/tariff.h"

namespace {

int32_t narrow(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return int32_t(v);
}

bool international(const uint16_t* cod) { return mark_in(cod, NUM_PM) || mark_in(cod, NUM_CM); }

// A missing table or an index outside it prices at 0, so callers may pass a type without checking
// it.
int32_t mark_rate(int n, int type) {
  if (!TABCOD || n < 0 || n >= KOL_COD || type < 0 || type >= Q_TYPE) return 0;
  return TABCOD[n].tarif[type];
}

int32_t by_type(const int32_t* t, int type) { return type >= 0 && type < Q_TYPE ? t[type] : 0; }

}  // namespace

int type_tlg_cost(const uint16_t* cod) {
  if (mark_in(cod, NUM_KX)) return 1;
  if (mark_in(cod, NUM_KB)) return 2;
  return 0;
}

// The search starts at 1 because 0 is the answer for no group; with several group marks the lowest
// row wins.
int cnt_type_cost(const uint16_t* cod) {
  for (int g = 1; S_TARIF && g < Q_TARIF; ++g)
    if (mark_in(cod, S_TARIF[g].num)) return g;
  return 0;
}

// The column of the rate tables, three payer classes to a group: group 2 with NUM_KB gives 3 * 2 +
// 2 = 8.
int type_cost(const uint16_t* cod) { return 3 * cnt_type_cost(cod) + type_tlg_cost(cod); }

int cnt_cod_tarif(const uint16_t* cod) {
  int n = 0;
  for (int g = 1; S_TARIF && g < Q_TARIF; ++g)
    if (mark_in(cod, S_TARIF[g].num)) ++n;
  return n;
}

int cnt_cod_tarif(const char* text) {
  for (int g = 1; S_TARIF && text && g < Q_TARIF; ++g)
    if (std::strcmp(text, S_TARIF[g].cod) == 0) return 1;
  return 0;
}

int cod_tarif(int num) {
  for (int g = 1; S_TARIF && g < Q_TARIF; ++g)
    if (S_TARIF[g].num == num) return 1;
  return 0;
}

// Row 0 is searched here too, unlike in the mark lookups above, and at most 15 countries of a row
// are read whatever c_num says.
int country_cod_tarif(int country) {
  for (int g = 0; S_TARIF && g < Q_TARIF; ++g)
    for (int k = 0; k < S_TARIF[g].c_num && k < 15; ++k)
      if (S_TARIF[g].country[k] == country) return S_TARIF[g].num;
  return 0;
}

int inter_type_cost(const uint16_t* cod) {
  if (mark_in(cod, NUM_ME)) return 0;
  if (mark_in(cod, NUM_MZ)) return 1;
  if (mark_in(cod, NUM_MF)) return 2;
  if (mark_in(cod, NUM_MW)) return 3;
  if (mark_in(cod, NUM_MM)) return 4;
  return 5;
}

int32_t tarif_tlg(const uint16_t* cod, int type) {
  if (international(cod)) {
    const int row = mark_in(cod, NUM_CM) ? 1 : 0;
    // An international telegram is priced by payer class alone.
    if (!TABINTER || row >= KOL_INTER || type < 0 || type > 2) return 0;
    return TABINTER[row].tarif[inter_type_cost(cod)][type];
  }
  int32_t rate = mark_rate(NUM_PR_TLG, type);
  if (mark_in(cod, NUM_SR)) rate = mark_rate(NUM_SR, type);
  if (mark_in(cod, NUM_KASSA)) rate = mark_rate(NUM_KASSA, type);
  // A mark whose kassa is 2 or more overrides the rates chosen above, even that of NUM_KASSA; the
  // lowest such mark number wins, and its rate stands even when it is 0.
  for (int k = 0; TABCOD && k < KOL_COD; ++k)
    if (mark_in(cod, k) && TABCOD[k].kassa >= 2) return mark_rate(k, type);
  return rate;
}

// NUM_KO is left out because count_KO_cost charges it by copies and words; cost_tlg_PK adds both
// sums, so counting it here would charge it twice.
int32_t count_ins_cost(const uint16_t* cod, int type) {
  int64_t sum = 0;
  for (int k = 0; TABCOD && k < KOL_COD; ++k)
    if (mark_in(cod, k) && TABCOD[k].cost && k != NUM_KO) sum += mark_rate(k, type);
  return narrow(sum);
}

int32_t count_KO_cost(const t_tarif* trf, int type) {
  if (!trf || !mark_in(*trf, NUM_KO)) return 0;
  // Hundreds of words, rounded up: 101 words make 2, so 3 copies cost 6 rates.
  const int64_t hundreds = (int64_t(trf->t_word) + 99) / 100;
  return narrow(int64_t(trf->qcopy) * hundreds * mark_rate(NUM_KO, type));
}

int32_t cost_pdp(const uint16_t* cod, int type) {
  if (international(cod)) return type >= 0 && type <= 2 ? TAB_ICOST.cost[type] : 0;
  return by_type(TABCOST.PDP, type);
}

int count_BL(t_tarif* trf) {
  // The record's blok is corrected even without NUM_BL; at least 1 keeps the division below from
  // dividing by zero. With blok 20, 45 words make 64 / 20 = 3 blocks.
  if (trf->blok <= 0) trf->blok = 1;
  if (!mark_in(*trf, NUM_BL)) return 0;
  return (trf->t_word + trf->blok - 1) / trf->blok;
}

int32_t cost_tlg_PK(t_tarif* trf, int type, int32_t rate, int32_t ins, int tp_cost, int32_t pdp) {
  int ctg = 4;
  uint16_t prt = 4;
  state_pr_cat(&ctg, &prt, trf->mas_cod);
  // With money at 1 the bare rate is the whole cost: words, surcharges and the OP deduction play
  // no part.
  if (trf->money == 1) return rate;
  int64_t charge = int64_t(trf->t_word) * rate;
  if (mark_in(*trf, NUM_BL)) return narrow(int64_t(count_BL(trf)) * rate);
  if (ctg == 6 && trf->t_word <= 25) charge = by_type(TAB_CATNEW.cost, type);
  // Surcharges go only on a positive charge, so a telegram whose charge is 0 here stays at 0.
  if (charge > 0) {
    charge += int64_t(pdp) + ins + count_KO_cost(trf, type);
    if (mark_in(*trf, NUM_OT)) charge += int64_t(trf->OT) * 100;
    if (tp_cost == 1) charge += by_type(TABCOST.TEL, type);
  }
  if (mark_in(*trf, NUM_OP)) {
    // OP counts in units of 100 kopecks and comes off after the surcharges; a charge of 4500 with
    // OP 50 ends at 0, not at -500.
    const int64_t rest = charge - int64_t(trf->OP) * 100;
    charge = rest > 0 ? rest : 0;
  }
  return narrow(charge);
}

void cost_tlg(t_tarif* trf, int tp_cost) {
  if (!trf) return;
  const int type = type_cost(trf->mas_cod);
  const int32_t rate = tarif_tlg(trf->mas_cod, type);
  const int32_t ins = count_ins_cost(trf->mas_cod, type);
  const int32_t pdp = cost_pdp(trf->mas_cod, type);
  trf->full_cost = cost_tlg_PK(trf, type, rate, ins, tp_cost, pdp);
  const int payer = type_tlg_cost(trf->mas_cod);
  int k = 100;
  if (TABLIN && P_LINE < QLINES_TOTAL) {
    const DESLN& d = TABLIN[P_LINE];
    if (d.ndr >= 0 && d.snp && d.snp->pk_trf) k = d.snp->pk_trf->get_k_trf(payer);
  }
  // k is a percentage and the fraction is dropped: 50 on 1235 gives 617. This must precede the NDS
  // step, which is figured on the adjusted cost.
  if (k != 100) trf->full_cost = narrow(int64_t(k) * trf->full_cost / 100);
  trf->nds_cost = 0;
  const int32_t r = by_type(TABCOST.NDS, type);
  // r is in hundredths of a percent, and the 5000 rounds to the nearest kopeck: 1234 at 2000 gives
  // 2473000 / 10000 = 247.
  if (r > 0 && trf->money != 1) trf->nds_cost = narrow((int64_t(trf->full_cost) * r + 5000) / 10000);
  trf->nal_cost = 0;
  trf->type_cost = int16_t(payer);
}

void cost_tlg_proc1(t_tarif* trf) {
  // On a tln_RT line the flag makes cost_tlg_PK add the TABCOST.TEL amount.
  const bool phone = TABLIN && P_LINE < QLINES_TOTAL && TABLIN[P_LINE].type_line == tln_RT;
  cost_tlg(trf, phone ? 1 : 0);
}

int32_t lwGetFullCost(const t_tarif* trf) {
  if (!trf) return 0;
  return narrow(int64_t(trf->full_cost) + trf->nds_cost + trf->nal_cost);
}
