// The journal replay on the reserve (replay.cpp): the reserve line's body,
// one replay step, the handlers by event code and the return of the
// telegrams given to lines that the switch-over needs.
//
// Owned by the standby room; used by the switch-over (switchover.cpp) and
// the tests. A record whose handler refuses it is reported and passed over;
// a record, header or file that cannot be read is tried again later.
#pragma once

#include <cstdint>

#include "standby/standby.h"

// The reserve line's timer period (s): 1 while replaying, 3 stopped.
extern int16_t TIMER_RSV;
// The main's run when the reserve began to follow it (0: no run file), and
// the laps of the main's ring up to the reserve's place.
extern uint32_t RSV_RUN, RSV_LAP;
// Not 0 once the replay has stopped for good: 1 the main has started again,
// 2 the main has gone a whole ring past the reserve.
extern int16_t RSV_MAIN_RESTARTED;
// Records replayed and refused since the start.
extern uint32_t RSV_REPLAYED, RSV_REFUSED;

// The reserve's position from the main's header now (its Count and run).
int rsv_follow_main();
// One record: 1 when one was taken (whatever its handler did), 0 when there
// was nothing or the main's files could not be read.
int16_t RsvGetNxtEvent();
// The handlers; each 1 applied, 0 refused.
int RsvRestoreEvntTarx(tEVNT* e);
int RsvRestoreEvntConfig(tEVNT* e);
int RsvRestoreCfgEvnts(tEVNT* e);
// The back step of one telegram given to a line (record e, or null for the
// switch-over's own return); 1, or 0 when the slot is not in queue 1.
int RsvBackTlg(tEVNT* e, uint32_t slot);
// Every telegram given to a line back to the head of its queue 0; 1.
int RsvBackAllTlg();
