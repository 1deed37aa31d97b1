// Stand-ins of telegram processing (telegram/telegram.h) until its room is
// built.
#include "kernel/kernel.h"
#include "telegram/telegram.h"

// The body of operator and telegraph lines: the idle body.
__attribute__((weak)) void proc1() { f_null(); }
// Load no country table and no tariff codes (results are not checked).
__attribute__((weak)) int count_st() { return 0; }
__attribute__((weak)) int proc1_st_cod() { return 0; }
