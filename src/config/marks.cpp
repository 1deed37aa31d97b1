// The marks of an unsaved configuration (config/services.h): every change
// of the configuration in memory calls start_conf first, which sets SAVE_CNF,
// writes the start line into the protocol, shows "S" in the title bar and
// plays the tone; saving the configuration calls end_conf.
//
// Owns SAVE_CNF. Nothing fails: without a title window only the mark and
// the protocol line are kept.
#include "config/services.h"
#include "console/syswin.h"
#include "console/table.h"
#include "console/window.h"
#include "kernel/reset.h"
#include "platform/cp866.h"
#include "protlog/protlog.h"

logical SAVE_CNF = FALSE;

void start_conf() {
  if (SAVE_CNF) return;
  SAVE_CNF = TRUE;
  write_prot("\n\r ------  НАЧАЛО ИЗМЕНЕНИЯ КОНФИГУРАЦИИ  ------"_866, -1);
  if (wn[0]) WN_outchar_c(wn[0], 'S', 12, 1, 0x94);
  sound_start(SOUND_SAVE, 1);
}
// A record stored in a table window is such a change.
TABLE_HOOK(edit_start, start_conf);

void end_conf() {
  if (!SAVE_CNF) return;
  SAVE_CNF = FALSE;
  write_prot("\n\r ------  ЗАПИСЬ ИЗМЕНЕННОЙ КОНФИГУРАЦИИ ------"_866, -1);
  if (wn[0]) WN_outchar_c(wn[0], ' ', 12, 1, 0x14);
}

namespace {
void marks_reset() { SAVE_CNF = FALSE; }
}  // namespace
RESET_ON(RESET_CONFIG, marks_reset);
