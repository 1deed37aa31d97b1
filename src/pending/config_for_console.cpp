// Weak stand-ins for the supervisor services the console library calls; the
// configuration room's real definitions override them.
#include "console/needs_config.h"
#include "console/window.h"

// The separator is plain drawing: the stand-in draws it as the real one does.
__attribute__((weak)) void print_razd_0(WN_ts* w, int16_t row) {
  if (!w) return;
  for (int x = 0; x <= w->ex - w->sx - 1; ++x) WN_outchar(w, 196, x, row);
  WN_outchar(w, 195, 0, row);
  WN_outchar(w, 180, w->ex - w->sx, row);
}
// Nothing to mark until the configuration room keeps the changed flag.
__attribute__((weak)) void start_conf() {}
__attribute__((weak)) extern const SSOUND SOUND_ERRS[] = {{500, 2}, {0, 0}};
