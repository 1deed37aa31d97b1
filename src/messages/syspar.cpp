// The console password check (t_sys_par). The password itself is never
// stored, shown or logged: the setting [console] password_hash holds the
// string crypt(3) writes for the password's CP866 keys (yescrypt, salted;
// tools/zuvpass prints it); an empty setting means no password, and the
// check grants at once.
//
// The operator types up to four keys, each echoed as '*'; Enter ends a
// shorter password early (a password of fewer than four keys is typed and
// then ended with Enter; Enter itself cannot be part of a password).
// Called by the configuration windows before a protected change.
#include <string>

#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "platform/password.h"
#include "platform/settings.h"
#include "run/run.h"

namespace {

const SSOUND SOUND_ALARM[] = {{1000, 3}, {600, 3}, {1000, 3}, {600, 3}, {0, 0}};

}  // namespace

int t_sys_par(int16_t par) {
  std::string want = plat::setting("console", "password_hash");
  if (want.empty()) return 1;
  WN_ts* w = wn[3];
  WN_clear(w);
  WN_displ(w);
  if (!par) WN_printf(w, 5, 1, 348);
  std::string keys;
  for (int i = 0; i < 4; ++i) {
    wait_kb();
    if (zuv_end_requested()) break;
    uint8_t c = ACT_PROC.s;
    if (c == 13) break;
    keys += char(c);
    WN_writes(w, 24 + i, 1, '*', 0x4F);
  }
  int ok = !zuv_end_requested() && plat::password_matches(keys, want);
  keys.assign(keys.size(), '\0');
  if (!ok) sound_start(SOUND_ALARM, 1);
  WN_undispl(w);
  return ok;
}
