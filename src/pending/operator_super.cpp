// Stand-ins of the operator's console for the start-up and the dispatcher:
// debug_inf takes the watched-memory snapshot; the other windows do not
// exist yet. (zuv_inf and isSetPassword are in src/operator/zuv_inf.cpp.)
#include "operator/operator.h"
#include "super/fon.h"
#include "super/messages.h"

__attribute__((weak)) void debug_inf() { debug_mem_snapshot(); }
__attribute__((weak)) void inf_vob_start() {}
__attribute__((weak)) void gl_napr() { fon_no_window(); }
__attribute__((weak)) void tarif_inf() { fon_no_window(); }
__attribute__((weak)) void perexw() { fon_no_window(); }
__attribute__((weak)) void que_inf() { fon_no_window(); }
__attribute__((weak)) void pbk_inf() { fon_no_window(); }
__attribute__((weak)) void stat_inf() { fon_no_window(); }
__attribute__((weak)) void fil_mng() { fon_no_window(); }
__attribute__((weak)) void ff_macro() { fon_no_window(); }
__attribute__((weak)) void wn_index() { fon_no_window(); }
