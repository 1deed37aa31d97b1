// The reference copy of the watched bytes, taken by main in debug mode
// (-D) just before the kernel starts: the debug trace compares the live
// bytes with it and reports a stray write.
#include "messages/messages.h"
#include "operator/operator.h"

void debug_inf() { debug_mem_snapshot(); }
