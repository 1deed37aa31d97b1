// Stand-ins of the office and workstation lines (office/office.h) until
// their room is built.
#include "kernel/kernel.h"
#include "office/office.h"

// Process bodies of office, workstation, alarm and channel-switch lines:
// the idle body.
__attribute__((weak)) void odp() { f_null(); }
__attribute__((weak)) void odp_pt() { f_null(); }
__attribute__((weak)) void wrmit() { f_null(); }
__attribute__((weak)) void Alarm() { f_null(); }
__attribute__((weak)) void SwitchPnl() { f_null(); }
// Loads no templates (the result is not checked).
__attribute__((weak)) int InitTemplateKwitRItlnPT() { return 0; }
