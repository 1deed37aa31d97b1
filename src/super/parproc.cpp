// The table of process bodies by line type (see parproc.h). Constant data;
// the bodies belong to the rooms that run the line protocols. Also tells the
// kernel which line types start their work on a reserve machine.
#include "super/parproc.h"

#include "exchange/exchange.h"
#include "kernel/hooks.h"
#include "office/office.h"
#include "protlog/protlog.h"
#include "service/service.h"
#include "standby/standby.h"
#include "archive/archive.h"
#include "store/store.h"
#include "tables/desln.h"
#include "telegram/telegram.h"
#include "trunk/trunk.h"

const SPAR_PROC PAR_PROC[Q_TPLN] = {
    {proc1, 3000},       // tln_RKG
    {proc1, 3000},       // tln_RKR
    {proc1, 3000},       // tln_RT
    {prockcc, 3000},     // tln_AKC
    {proc1, 3000},       // tln_RM
    {proc1, 3000},       // tln_MT
    {proc1, 3000},       // tln_OBT
    {proc3, 3000},       // tln_IND
    {proc1, 3000},       // tln_KCC
    {proc1, 3000},       // tln_DSP
    {proc4, 3000},       // tln_MAG
    {proc1, 3000},       // tln_SBR
    {odp, 3000},         // tln_ODP
    {prot, 3000},        // tln_PRT
    {f_null, 512},       // tln_RS
    {f_test, 2000},      // tln_TST
    {at_zuv, 3000},      // kk_MAG
    {dial_ckk, 3000},    // kk_KMG
    {dial_ckk, 3000},    // kk_AB
    {f_null, 3000},      // kk_MTX
    {proc1, 3000},       // tln_PMO
    {f_null, 3000},      // tln_IBM
    {f_null, 3000},      // tln_IBM2
    {proc_ckk, 3000},    // kk_PGA
    {proc_asy, 3000},    // tln_ASY
    {proc_fl, 3000},     // tln_FIL
    {wrmit, 3000},       // tln_BIT
    {AutoDarx, 3000},    // tln_ARX
    {BrumLANInp, 3000},  // tln_LNI
    {BrumLANOut, 3000},  // tln_LNO
    {BrumReserv, 3000},  // tln_RSV
    {Alarm, 3000},       // tln_ALR
    {SwitchPnl, 3000},   // kk_SWT
    {odp_pt, 3000},      // tln_PT
    {nullptr, 0},        // tln_NULL
};

// On a reserve machine only the reserve lines, the archive line and the
// reserve link start their work (the kernel's proc_wait_start_zuv).
namespace {
int works_on_reserve(int line) {
  if (!TABLIN || line < 0 || line >= QLINES) return 0;
  t_tpln t = TABLIN[line].type_line;
  return t == tln_RS || t == tln_ARX || t == tln_RSV;
}
}  // namespace
KERNEL_HOOK(works_on_reserve, works_on_reserve);
