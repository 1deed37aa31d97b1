// Saving the configuration (saveconf.cpp): the operator's command writes the
// tables the windows can change back to their files, one after the other,
// keeping the previous version of each as its backup.
//
// Every file, and every backup, is written beside the one it replaces and
// renamed over it once whole, so a failed step leaves each file either as
// it was or wholly new, never cut. A failure ends the program after the
// operator has seen the failed row: the centre does not run on a
// configuration that only partly reached its files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/hooks.h"

// Saves the tariff codes, the directions, the schemes, the subscribers and
// the countries with their indexes in system window 4; the configuration
// counts as unchanged afterwards. Returns 1; a failed step ends the program.
int save_conf();

// The backup name of the k-th of n configured files: the extension made
// ".~~", or ".~1", ".~2" ... for a later file whose name without extension
// an earlier one of the list already has, so no two share a backup.
void backup_name(const char* const* files, int n, int k, char* out, size_t size);
// Keeps the file at path as the backup: copied to it whole (written beside
// and renamed over an older backup). A file that does not exist needs no
// backup (an older backup of it is removed). 1, or 0 when that failed.
int16_t save_f(const char* path, const char* backup);

// The writers of the rooms above that own the formats (the telegram room:
// the tariff codes and the countries; the schemes file's owner), lent while
// the program is loaded (SAVECONF_HOOK beside the writer); each returns 1
// when its file is written. A step whose writer is not lent is passed over.
struct SaveConfHooks {
  int (*codes)();
  int (*schemes)();
  int (*countries)();
};
extern SaveConfHooks SAVECONF;
#define SAVECONF_HOOK(name, fn) LEND_HOOK(SAVECONF, name, fn)
