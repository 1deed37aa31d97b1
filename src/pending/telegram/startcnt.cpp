// Stand-in of the start command of operator positions (telegram/counters.h)
// until it is built: the numbering stays, the dialog goes on (2).
#include "pending/trace.h"
#include "telegram/counters.h"

int put_start_count() { return pending_seen({"put_start_count"}), 2; }
