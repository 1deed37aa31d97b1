// Stand-in of the immediate acceptance (telegram/answer.h) until it is
// built: the telegram is not stored and the position gets the refusal (the
// tests see it asked, pending/trace.h).
#include "pending/trace.h"
#include "telegram/answer.h"
#include "telegram/opmsg.h"

int owt_process() {
  pending_seen({"owt_process"});
  form_error_mess(0);
  return 0;
}
