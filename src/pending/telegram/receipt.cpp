// Stand-in of the customer's receipt (telegram/amount.h) until receipts are
// built: nothing is appended (the tests see it asked, pending/trace.h).
#include "pending/trace.h"
#include "telegram/amount.h"

void form_receipt(char*) { pending_seen({"form_receipt"}); }
