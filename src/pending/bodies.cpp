// Weak stand-ins for the process bodies of rooms not built yet: each runs
// the idle body, so a configured line of such a type keeps a live process
// that does nothing until its room lands.
#include "exchange/exchange.h"
#include "kernel/kernel.h"
#include "office/office.h"
#include "protlog/protlog.h"
#include "service/service.h"
#include "standby/standby.h"
#include "store/store.h"
#include "telegram/telegram.h"
#include "trunk/trunk.h"

#define IDLE_BODY(name) __attribute__((weak)) void name() { f_null(); }
IDLE_BODY(proc1)
IDLE_BODY(odp)
IDLE_BODY(odp_pt)
IDLE_BODY(wrmit)
IDLE_BODY(Alarm)
IDLE_BODY(SwitchPnl)
IDLE_BODY(proc4)
IDLE_BODY(at_zuv)
IDLE_BODY(dial_ckk)
IDLE_BODY(proc_ckk)
IDLE_BODY(prockcc)
IDLE_BODY(proc3)
IDLE_BODY(f_test)
IDLE_BODY(proc_asy)
IDLE_BODY(proc_fl)
IDLE_BODY(BrumLANInp)
IDLE_BODY(BrumLANOut)
IDLE_BODY(BrumReserv)
IDLE_BODY(AutoDarx)
IDLE_BODY(prot)
