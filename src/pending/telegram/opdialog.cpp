// Stand-in of the operator line's reception dialog (telegram/opline.h)
// until it is built: no input is taken, the dialog is over at once (the
// tests see it asked, pending/trace.h).
#include "pending/trace.h"
#include "telegram/opline.h"

int get_comm() { return pending_seen({"get_comm"}), 17; }
