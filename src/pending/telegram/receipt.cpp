// Stand-ins of the customer's receipt and the notification (telegram/
// amount.h) until receipts are built: nothing is appended or made (the
// tests see them asked, kernel/trace.h).
#include "kernel/trace.h"
#include "telegram/amount.h"

void form_receipt(char*) { pending_seen({"form_receipt"}); }
void form_mess_YB(const t_pascom*) { pending_seen({"form_mess_YB"}); }
