// Stand-ins of the store's functions that later work builds (store/store.h):
// the schemes file and window, the supplement of the archive.
// Each does nothing that pretends to work.
#include "console/syswin.h"
#include "kernel/kernel.h"
#include "store/store.h"

// No schemes file is read: the table stays empty (0, loaded).
int start_sxem() { return 0; }
// Console windows 6 and 18: the key opens nothing.
void sxem_inf() { fon_no_window(); }
void add_tarx() { fon_no_window(); }
