// The counters of the current archive and the protections against a full
// archive and short memory (store.h): the store counts every
// telegram that enters or leaves a queue here, and each count judges the
// free shares of the archive; the clock judges the free memory each second.
// A shortage orders the lines that take telegrams in into S_BD once.
//
// Owns the TR_SOOB_* counters and the flags IS_BD_ARX and IS_BD_MEM (the
// information screen paints what is judged here). Nothing fails:
// without the line table or an archive size there is no verdict (1).
#include "store/store.h"

#include <cctype>

#include "kernel/reset.h"
#include "kernel/timers.h"
#include "standby/standby.h"
#include "tables/desln.h"
#include "tables/params.h"
#include "titlebar/cells.h"

uint32_t TR_SOOB_QUE = 0, TR_SOOB_MOD = 0, TR_SOOB_TRAN = 0, TR_SOOB_BAD = 0;
logical IS_BD_MEM = FALSE;
logical IS_BD_ARX = FALSE;

static uint32_t* tarx_counter(int np, int que) {
  if (np != 0) {
    if (que == 0) return &TR_SOOB_QUE;
    if (que == 1) return &TR_SOOB_MOD;
    if (que == 2) return &TR_SOOB_TRAN;
    return nullptr;
  }
  return que == 1 ? &TR_SOOB_BAD : nullptr;
}

void tarx_corr_inc(int np, int que) {
  if (uint32_t* c = tarx_counter(np, que)) ++*c;
  tarx_protect();
  inf_tarx();
}

void tarx_corr_dec(int np, int que) {
  if (uint32_t* c = tarx_counter(np, que))
    if (*c > 0) --*c;
  tarx_protect();
  inf_tarx();
}

uint32_t inf_tarx_qs() { return TR_SOOB_QUE + TR_SOOB_MOD + TR_SOOB_TRAN + TR_SOOB_BAD; }

// --- protections ------------------------------------------------------------

void order_bd(const t_tpln* types, int n) {
  for (int line = 0; TABLIN && line < QLINES; ++line)
    for (int i = 0; i < n; ++i)
      if (TABLIN[line].type_line == types[i]) {
        send_yk(line, 4, S_BD, 0);
        break;
      }
}

int tarx_protect() {
  if (EMK_TARX <= 0 || !TABLIN) return 1;
  const uint32_t emk = uint32_t(EMK_TARX), held = inf_tarx_qs();
  const uint32_t pasp = held >= emk ? 0 : (emk - held) * 100u / emk;
  const uint32_t fr = inf_free(), za = inf_zan();
  const uint32_t text = fr + za ? uint32_t(uint64_t(fr) * 100u / (uint64_t(fr) + za)) : 100u;
  const uint32_t lim = TARX_MIN > 0 ? uint32_t(TARX_MIN) : 0;
  if (pasp >= lim && text >= lim) {
    IS_BD_ARX = FALSE;
    return 1;
  }
  if (!IS_BD_ARX) {
    static const t_tpln types[] = {tln_MAG, tln_LNO, tln_LNI, tln_RKG, tln_ODP, tln_RKR};
    order_bd(types, 6);
    IS_BD_ARX = TRUE;
    sound_start(SOUND_ERRS, 1);
  }
  return 0;
}

int mem_protect() {
  char text[32] = "";
  inf_mem_t(text);
  return mem_judge(text);
}

int mem_judge(const char* text) {
  if (!TABLIN || !text) return 1;
  uint64_t bytes = 0;
  bool any = false;
  for (int i = 0; i < 20 && text[i]; ++i)
    if (std::isdigit(uint8_t(text[i]))) {
      bytes = bytes * 10 + uint64_t(text[i] - '0');
      any = true;
    }
  if (!any) return 1;  // the size cannot be told: no verdict
  if (bytes >= uint64_t(DMEM_MIN > 0 ? DMEM_MIN : 0) * 1024u) {
    IS_BD_MEM = FALSE;
    return 1;
  }
  if (!IS_BD_MEM) {
    static const t_tpln types[] = {tln_MAG, tln_RKG, tln_ODP, tln_RKR};
    order_bd(types, 4);
    IS_BD_MEM = TRUE;
    sound_start(SOUND_ERRS, 1);
  }
  return 0;
}

namespace {
void counters_reset() { TR_SOOB_QUE = TR_SOOB_MOD = TR_SOOB_TRAN = TR_SOOB_BAD = 0; }
}  // namespace
RESET_ON(RESET_CONFIG, counters_reset);
