// The console keyboard (see kb.h). Keys come from the platform's key queue
// (platform/keyboard.h), which the terminal decoder and the tests fill.
#include "console/kb.h"

#include "console/syswin.h"
#include "kernel/hooks.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "platform/clock.h"
#include "platform/keyboard.h"

uint16_t KB_SCAN = 0, KB_COD = 0;

namespace {
bool g_esc = false;
uint8_t g_reported_shift = 0;  // the Ctrl/Alt state last reported as scan 255
uint64_t g_last_key_ms = 0;
constexpr uint8_t kCtrlAlt = plat::kShiftCtrl | plat::kShiftAlt;
// A terminal tells the modifiers only with a key, never their release: when
// no key has come for this long, Ctrl and Alt count as released, so that the
// key line goes back to its hint as it does when the operator lets go.
constexpr uint64_t kReleaseMs = 700;
}  // namespace

int KB_read(uint16_t& scan, uint16_t& cod) {
  plat::KeyPair k;
  if (!plat::key_peek(k)) {
    if ((g_reported_shift & kCtrlAlt) && plat::key_tty_attached() &&
        plat::mono_ms() - g_last_key_ms > kReleaseMs) {
      g_reported_shift = 0;
      plat::key_set_shift_state(0);
      scan = 255;
      cod = 0;
      return 1;
    }
    return 0;
  }
  // The BIOS sees Ctrl or Alt go down before the key pressed with it.
  if ((k.shift & kCtrlAlt) != (g_reported_shift & kCtrlAlt)) {
    g_reported_shift = k.shift;
    plat::key_set_shift_state(k.shift);
    scan = 255;
    cod = k.shift;
    return 1;
  }
  plat::key_take(k);
  // A key of the keyboard: the Shift recorded with a played key was that
  // key's alone.
  KB_read_macro = KB_read_shift = 0;
  g_reported_shift = k.shift;
  g_last_key_ms = plat::mono_ms();
  scan = k.scan;
  cod = k.code;
  g_esc = (k.code == 27 || k.scan == 1);
  return 1;
}

// The kernel's event selection takes its keys here (kernel/hooks.h).
KERNEL_HOOK(key, KB_read);

int KB_wait(uint16_t& scan, uint16_t& cod) {
  proc_wait(0, [&](const SIORS* ev) {
    if (ev) {  // in a process: the key events of the kernel's selection
      if (ev->sourc != EV_KEY) return false;
      scan = ev->p.inf[0];
      cod = ev->s;
      return true;
    }
    // On main (the start-up, no process yet): the keyboard itself.
    if (KB_read(scan, cod)) return true;
    if (plat::key_esc_when_empty() && !plat::key_tty_attached()) {
      plat::key_inject(1, 27);
      return KB_read(scan, cod) != 0;
    }
    return false;
  });
  KB_SCAN = scan;
  KB_COD = cod;
  return 1;
}

int KB_wait_key(uint16_t& scan, uint16_t& cod) {
  for (;;) {
    KB_wait(scan, cod);
    if (scan != SC_SHIFT) return 1;
    stat_c_a();
  }
}

int TestEsc() {
  if (!g_esc) return 0;
  g_esc = false;
  return 1;
}
void ClearEsc() { g_esc = false; }
void SetEsc() { g_esc = true; }

namespace {
void keyboard_reset() {
  KB_SCAN = KB_COD = 0;
  g_esc = false;
  g_reported_shift = 0;
  g_last_key_ms = 0;
}
}  // namespace
RESET_ON(RESET_CONSOLE, keyboard_reset);
