// Stand-ins of the office and workstation lines (office/office.h) until
// their room is built.
#include "kernel/kernel.h"
#include "office/office.h"

// Process body of the workstation line: the idle body.
void wrmit() { f_null(); }
