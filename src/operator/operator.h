// The operator's console windows; those not built yet have stand-ins in
// src/pending/operator/operator.cpp.
#pragma once

#include <cstdint>

// Console window 0, the first window after the start-up: clears START_ZUV
// (the end of the start-up) and returns on a window key, left in KB_SCAN.
void zuv_inf();
// Debug snapshot taken by main with -D (debugmem.cpp): the reference copy
// of the watched bytes.
void debug_inf();
// Start-up: sets up the board cells of the information window.
void inf_vob_start();
// 1 while the operator's configuration password is set.
int isSetPassword();
// Console windows 8, 10, 16 and 19; each returns on a
// window key, left in KB_SCAN.
// The tariff marks window (console window 5, tarwin.cpp).
void tarif_inf();
void perexw();
void que_inf();
void fil_mng();
void wn_index();
