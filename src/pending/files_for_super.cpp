// Stand-in for the buffer file's start-up: without the buffer room there is
// no file to lay out, reported as an open failure so that a centre never
// runs its lines without buffers.
#include "super/needs_files.h"

__attribute__((weak)) int bufer_start(const char*) { return 1; }
