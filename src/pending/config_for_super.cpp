// Stand-ins of the configuration room for the start-up and the console:
// there is no subscriber file to load; the windows do not exist yet.
#include "super/fon.h"
#include "super/needs_config.h"

__attribute__((weak)) int abon_st() { return 0; }
__attribute__((weak)) void lin_inf() { fon_no_window(); }
__attribute__((weak)) void route_inf() { fon_no_window(); }
__attribute__((weak)) void zuv_par() { fon_no_window(); }
__attribute__((weak)) void ckk_abon() { fon_no_window(); }
