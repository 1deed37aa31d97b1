// Stand-ins of the office and workstation lines (office/office.h) until
// their room is built.
#include "kernel/kernel.h"
#include "office/office.h"

// Process body of the telephone-taking office line: the idle body.
void odp_pt() { f_null(); }
// Loads no templates (the result is not checked).
int InitTemplateKwitRItlnPT() { return 0; }
