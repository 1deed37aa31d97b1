// Stand-in of the SI messages to duplex offices (office/si.h) until they
// are built: no format-file records of them exist yet, so no message is
// queued (0); the tests hear which message the office would get.
#include "office/si.h"

#include "pending/trace.h"

int form_SI(int n, int a, int b) {
  pending_seen({"form_SI", n, a, nullptr, b});
  return 0;
}
