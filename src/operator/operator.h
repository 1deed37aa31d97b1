// The operator's console windows.
#pragma once

#include <cstdint>

#include "tables/types.h"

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
// Console windows 5 (the tariff marks, tarwin.cpp), 8, 10 (the queues,
// quewin.cpp), 16 and 19; each returns on a window key, left in KB_SCAN.
void tarif_inf();
void perexw();
void que_inf();
void fil_mng();
void wn_index();

// The schemes window's printing (operator/sxemwin.cpp): scheme n as service
// telegrams to a direction the operator names (a beep without the scheme or
// its members); and, once a 6-digit index is taken from a direction, the
// offer to print the schemes that hold it in that network (nothing is asked
// when none does).
void print_sxem(int n);
void ShowListSxemByInd6(int32_t ind, t_net net);
