// Stand-ins of the transmission to duplex offices (office/put.h) until it
// is built: nothing is ever sent to the office, so no telegram, message or
// signal is in output and nothing is held.
#include "office/put.h"

#include "pending/trace.h"

void init_put() { pending_seen({"init_put"}); }
void cont_put() {}
void end_put_odp(int reason) { pending_seen({"end_put_odp", reason}); }
int put_next_mess(t_loc_op*) { return 0; }
int put_mess_odp(int, const char*) { return 0; }
int put_SIGNAL() { return 0; }
void clr_put_odp(t_loc_op*) {}
