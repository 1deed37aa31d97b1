// Stand-in of the acceptance of a typed telegram (telegram/opline.h) until
// it is built: the telegram is not taken and the dialog is over (17); the
// tests see it asked (pending/trace.h).
#include "pending/trace.h"
#include "telegram/opline.h"

int put_result_comm() { return pending_seen({"put_result_comm"}), 17; }
