// What the centre information window calls of the configuration room that
// its headers do not carry yet. Stand-ins: src/pending/config_for_operator.cpp.
#pragma once

// Saves the whole configuration; 1 when saved, 0 otherwise (it reports).
int save_conf();
