// Stand-ins of the immediate acceptance (telegram/answer.h) until it is
// built: no telegram is taken for one, and one that were would not be
// stored: the position gets the refusal (the tests see it asked,
// pending/trace.h).
#include "pending/trace.h"
#include "telegram/answer.h"
#include "telegram/opmsg.h"

int analiz_owt() { return 0; }

int owt_process() {
  pending_seen({"owt_process"});
  form_error_mess(0);
  return 0;
}
