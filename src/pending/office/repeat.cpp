// Stand-ins of the repeat of telegrams sent to an office (office/kgn.h)
// until the transmission is built: no telegram is sent again, and none is
// found among those sent.
#include "office/kgn.h"

void next_rpt_odp() {}
int32_t find_obr_comm_odp_n(int) { return -1; }
