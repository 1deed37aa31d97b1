// Stand-ins of the line trace and the line-event hook (tables/linetrace.h)
// until they are built: no trace file, no line monitor, no emulated line.
#include "tables/linetrace.h"

// No line trace, no line monitor: the hook does nothing.
void perexwat_line(SIORS*, char) {}
// No line is emulated.
int test_line_emul(int) { return 0; }
