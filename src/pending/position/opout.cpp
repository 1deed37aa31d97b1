// Stand-in of the journal of transmitted telegrams (position/opout.h) until
// the output to operator lines is built: no journal line is written.
#include "kernel/trace.h"
#include "position/opout.h"

void out_jour_owt(const t_pascom*) {}

// Nothing is output: done (the tests see it asked, kernel/trace.h).
int dil_put_comm(int call) { return pending_seen({"dil_put_comm", call}), 2; }
