// Stand-ins of the rocket dialog (telegram/rocket.h) until it is built:
// nothing is sent, the dialog is over at once. Each tells the tests it was
// asked (kernel/trace.h).
#include "kernel/trace.h"
#include "telegram/rocket.h"

void f_ck_rocket() { pending_seen({"f_ck_rocket"}); }
void f_timer_rocket() { pending_seen({"f_timer_rocket"}); }
int put_comm_rocket() { return pending_seen({"put_comm_rocket"}), 17; }
