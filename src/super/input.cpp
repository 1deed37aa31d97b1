// The macro player's part in the kernel's event selection (its macro,
// played, key_kept and console_timer hooks, kernel/hooks.h): the events of
// a playing macro file and the line monitor's view of them, the key that
// stops one, and the player's timing on the console's timer. The keys themselves come from the console keyboard
// (console/kb.cpp lends KB_read as the key hook).
//
// Owns nothing: the macro events and the macro file belong to the macro
// player (super/macro.h). Alt+F10 while a macro file plays closes the file
// and is not delivered.
#include "kernel/hooks.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "super/macro.h"
#include "tables/linetrace.h"

namespace {

// A played event for a process goes to the line monitor.
void played(SIORS* ev) { perexwat_line(ev, 'R'); }

// Alt+F10 while a macro file plays closes the file; the console never sees it.
int macro_stop_key(uint16_t scan, uint16_t cod) {
  if (F_MACRO > 0 && scan == 113 && cod == 0) {
    macro_file_close();
    return 1;
  }
  return 0;
}

// The console's timer while a macro file plays: a second of its pauses.
void console_timer() {
  if (F_MACRO > 0) {
    timer_macro_file();
    timer_start_n(PROC_FON, 1);
  }
}

}  // namespace

KERNEL_HOOK(macro, MACRO_read);
KERNEL_HOOK(macro_file, &F_MACRO);
KERNEL_HOOK(played, played);
KERNEL_HOOK(key_kept, macro_stop_key);
KERNEL_HOOK(console_timer, console_timer);
