// Stand-in of the archive line's body (archive/archive.h) until it is built.
#include "archive/archive.h"
#include "kernel/kernel.h"

// The long-term archive line's body: the idle body.
void AutoDarx() { f_null(); }
