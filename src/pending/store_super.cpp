// Stand-ins of the store for the start-up, the end and the console: there is
// no context file and no current archive yet, so the loaders have nothing to
// restore and report success; the exit has no mark to write; the windows do
// not exist yet.
#include "store/store.h"
#include "super/fon.h"

__attribute__((weak)) int16_t F_SYS = -1;
__attribute__((weak)) int cont_start_0() { return 0; }
__attribute__((weak)) int cont_start() { return 0; }
__attribute__((weak)) int tarx_start() { return 0; }
__attribute__((weak)) int start_sxem() { return 0; }
__attribute__((weak)) int s_start_find() { return 1; }
__attribute__((weak)) void file_sys_e() {}
__attribute__((weak)) void sxem_inf() { fon_no_window(); }
__attribute__((weak)) void find_inf() { fon_no_window(); }
__attribute__((weak)) void add_tarx() { fon_no_window(); }
