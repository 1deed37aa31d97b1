// The console's input as the kernel's event selection takes it (its macro,
// key and taken hooks, kernel/hooks.h): the keyboard, the events of a
// playing macro file, and the macro player's timing on the console's timer.
//
// Owns nothing: the keys come from the console keyboard (console/kb.h), the
// macro events and the macro file from the macro player (super/macro.h).
// Alt+F10 while a macro file plays closes the file and is not delivered.
#include "console/kb.h"
#include "config/linetrace.h"
#include "kernel/hooks.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "super/macro.h"

namespace {

// A played event; one for a process that exists goes to the line monitor.
int macro_event(SIORS* ev) {
  if (!MACRO_read()) return 0;
  if (ACT_PROC.line < PROC_QLINE) perexwat_line(&ACT_PROC, 'R');
  *ev = ACT_PROC;
  return 1;
}

int key_event(SIORS* ev) {
  uint16_t scan = 0, cod = 0;
  if (!KB_read(scan, cod)) return 0;
  if (F_MACRO > 0 && scan == 113 && cod == 0) {
    macro_file_close();
    return 0;
  }
  *ev = make_siors(EV_KEY, PROC_FON, uint8_t(cod), 0, scan);
  return 1;
}

// The console's timer while a macro file plays: a second of its pauses.
void taken(const SIORS& ev) {
  if (ev.sourc == EV_TIMER && ev.line == PROC_FON && ev.s == CODE_TIMER && F_MACRO > 0) {
    timer_macro_file();
    timer_start_n(PROC_FON, 1);
  }
}

}  // namespace

KERNEL_HOOK(macro, macro_event);
KERNEL_HOOK(key, key_event);
KERNEL_HOOK(taken, taken);
