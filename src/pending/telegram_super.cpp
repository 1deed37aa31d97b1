// Stand-ins of telegram processing for the start-up: no country table and
// no tariff codes are loaded yet (the start-up does not check them).
#include "telegram/telegram.h"

__attribute__((weak)) int count_st() { return 0; }
__attribute__((weak)) int proc1_st_cod() { return 0; }
