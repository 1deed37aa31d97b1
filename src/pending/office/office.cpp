// Stand-ins of the office and workstation lines (office/office.h) until
// their room is built.
#include "kernel/kernel.h"
#include "office/office.h"

// Process bodies of office, workstation, alarm and channel-switch lines:
// the idle body.
void odp_pt() { f_null(); }
void wrmit() { f_null(); }
void Alarm() { f_null(); }
void SwitchPnl() { f_null(); }
// Loads no templates (the result is not checked).
int InitTemplateKwitRItlnPT() { return 0; }
