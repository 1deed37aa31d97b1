// Stand-ins of the store's functions that later work builds (store/store.h):
// the schemes file and window.
// Each does nothing that pretends to work.
#include "console/syswin.h"
#include "kernel/kernel.h"
#include "store/store.h"

// No schemes file is read: the table stays empty (0, loaded).
int start_sxem() { return 0; }
// Console window 6: the key opens nothing.
void sxem_inf() { fon_no_window(); }
