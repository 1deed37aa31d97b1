// The directions window's list filters (dirwin.h): the kinds of direction
// the operator may list alone, their choice on F3 and the test the window's
// row table applies to each direction.
#include <cstdint>
#include <initializer_list>

#include "console/field.h"
#include "console/syswin.h"
#include "console/window.h"
#include "kernel/reset.h"
#include "operator/dirwin.h"
#include "platform/cp866.h"
#include "store/queues.h"
#include "tables/directions.h"
#include "tables/params.h"

// Decides which directions pass a list filter. GetTmplNapr stores the operator's choice in
// TemplateNapr, while IsOKCheckTmpl judges a direction by the filter number it is handed and
// passes it to the matching CheckTmpl test. Those tests accept a null direction and answer 0 for
// it. Kinds may overlap, so one direction can pass several filters.
int16_t TemplateNapr = tn_NULL;

// The order must follow the tn_ values: the index picked in the menu is stored as the filter
// itself.
const char* const tname_tmpl_napr[Q_TMPL_NAPR] = {
    "Все направления    "_866, "ОП сети КС типа ГОС"_866, "ОП сети КС типа ОДП"_866, "Рабочие места БРУМ "_866,
    "Магистрали сети КС "_866, "Направления сети КК"_866, "Служебные направлен"_866, "С наличием очередей"_866,
};

namespace {

bool one_of(t_tpln t, std::initializer_list<t_tpln> kinds) {
  for (t_tpln k : kinds)
    if (t == k) return true;
  return false;
}

void filter_reset() { TemplateNapr = tn_NULL; }

}  // namespace
RESET_ON(RESET_CONFIG, filter_reset);

int CheckTmplAPK(const STB_ROUTE* np) { return np && one_of(np->type, {tln_RKG, tln_RKR}); }
int CheckTmplODP(const STB_ROUTE* np) { return np && np->type == tln_ODP; }
int CheckTmplRM(const STB_ROUTE* np) {
  return np && one_of(np->type, {tln_RT, tln_RM, tln_MT, tln_OBT, tln_IND, tln_KCC, tln_DSP, tln_SBR, tln_PRT,
                                 tln_PMO, tln_BIT, tln_PT});
}
int CheckTmplMAG(const STB_ROUTE* np) { return np && np->type == tln_MAG; }
int CheckTmplKMG(const STB_ROUTE* np) { return np && one_of(np->type, {kk_MAG, kk_KMG, kk_AB}); }
int CheckTmplSRV(const STB_ROUTE* np) {
  // A direction with t_servis set passes whatever its type, so a workstation type can be listed
  // here and under CheckTmplRM too.
  return np && (np->t_servis || one_of(np->type, {tln_AKC, tln_ASY, tln_FIL, tln_ARX, tln_RSV, tln_ALR}));
}
int CheckTmplQUE(const STB_ROUTE* np) {
  // The number is checked before cat_yk is called; outside 0 to 999 the direction counts as having
  // no queue.
  if (!np || !CAT || np->num < 0 || np->num > 999) return 0;
  const SCAT* c = cat_yk(np->num);
  if (!c) return 0;
  // One non-zero count among the five is enough.
  for (int p = 0; p < 5; ++p)
    if (c->KCOMM[p] != 0) return 1;  // queue 0: waiting to be sent
  return 0;
}

int16_t IsOKCheckTmpl(int napr, int filter) {
  // Comes before the switch, so an empty table slot fails even the filter that lists everything;
  // an unknown filter number passes nothing.
  if (!TB_NAPR || napr < 1 || napr >= MAX_QNAPR || !TB_NAPR[napr]) return 0;
  const STB_ROUTE* np = TB_NAPR[napr];
  switch (filter) {
    case tn_NULL: return 1;
    case tn_APK: return int16_t(CheckTmplAPK(np));
    case tn_ODP: return int16_t(CheckTmplODP(np));
    case tn_RM: return int16_t(CheckTmplRM(np));
    case tn_MAG: return int16_t(CheckTmplMAG(np));
    case tn_KMG: return int16_t(CheckTmplKMG(np));
    case tn_SRV: return int16_t(CheckTmplSRV(np));
    case tn_QUE: return int16_t(CheckTmplQUE(np));
    default: return 0;
  }
}

int16_t GetTmplNapr() {
  const int k = WN_inp_tmpl(wn[2], 0, 19, Q_TMPL_NAPR, tname_tmpl_napr, 30);
  // A negative result, with nothing chosen, drops the earlier filter and lists all directions
  // again.
  TemplateNapr = int16_t(k < 0 ? tn_NULL : k);
  return 1;
}
