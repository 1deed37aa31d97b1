// The observer of the stand-ins (see trace.h).
#include "pending/trace.h"

void (*PENDING_SEEN)(const PendingCall& call) = nullptr;
