// The observer of the stand-ins (see trace.h).
#include "kernel/trace.h"

void (*PENDING_SEEN)(const PendingCall& call) = nullptr;
