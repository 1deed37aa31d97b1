// What the store's repeat of sent telegrams (find_comm, store/store.h)
// needs of the trunk line: the notice that a telegram the far end asked
// for cannot be repeated (f0_ccA: the telegram with transmission number
// num, p its passport or null, queued at the head of the running line's
// direction for line nline). The trunk room lends it while the program is
// loaded (GIVE_HOOK below); empty, no notice is queued.
#pragma once

#include "kernel/hooks.h"

struct t_pascom;

struct GiveHooks {
  void (*not_repeated)(const t_pascom* p, int num, int nline);
};

extern GiveHooks GIVEHOOK;

// Sets a hook while the program is loaded, in the file that owns fn:
//   GIVE_HOOK(not_repeated, f0_ccA);
#define GIVE_HOOK(name, fn) LEND_HOOK(GIVEHOOK, name, fn)
