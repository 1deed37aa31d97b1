// Stand-ins of the lists of accepted telegrams (telegram/lists.h) until
// they are built: there is no list to close or to add to; the tests see a
// record asked for (kernel/trace.h).
#include "kernel/trace.h"
#include "telegram/lists.h"

logical close_list(int) { return TRUE; }
int count_list() { return 0; }
void form_list() { pending_seen({"form_list"}); }
