// Saving the configuration (not built yet): the operator's command writes
// the tables the windows can change back to their files. Stand-in:
// src/pending/config/saveconf.cpp.
#pragma once

// Saves the whole configuration; 1 when saved, 0 otherwise (it reports).
int save_conf();
