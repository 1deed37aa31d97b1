// Stand-ins of the operator's console for the start-up and the dispatcher.
// The first window (zuv_inf) ends the start-up, says that the centre works
// and waits for a window key; debug_inf takes the watched-memory snapshot;
// no password is set; the other windows do not exist yet.
#include "console/kb.h"
#include "console/window.h"
#include "kernel/kernel.h"
#include "operator/operator.h"
#include "platform/cp866.h"
#include "super/fon.h"
#include "super/messages.h"

__attribute__((weak)) void zuv_inf() {
  START_ZUV = 0;
  WN_outtext(wn[2], "Центр работает"_866, 30, 9);
  WN_outtext(wn[2], "Ctrl или Alt - окна, Ctrl+F10 - выход"_866, 21, 11);
  for (;;) {
    KB_wait(KB_SCAN, KB_COD);
    if (KB_SCAN == 45 && KB_COD == 0) KB_SCAN = 103;  // Alt+X: the exit key
    if (prow_c_a()) return;
  }
}
__attribute__((weak)) void debug_inf() { debug_mem_snapshot(); }
__attribute__((weak)) void inf_vob_start() {}
__attribute__((weak)) int isSetPassword() { return 0; }
__attribute__((weak)) void gl_napr() { fon_no_window(); }
__attribute__((weak)) void tarif_inf() { fon_no_window(); }
__attribute__((weak)) void perexw() { fon_no_window(); }
__attribute__((weak)) void que_inf() { fon_no_window(); }
__attribute__((weak)) void pbk_inf() { fon_no_window(); }
__attribute__((weak)) void stat_inf() { fon_no_window(); }
__attribute__((weak)) void fil_mng() { fon_no_window(); }
__attribute__((weak)) void ff_macro() { fon_no_window(); }
__attribute__((weak)) void wn_index() { fon_no_window(); }
