// What the clock process and the centre information window use of hot
// standby and the board watchdog, which nobody builds yet. Stand-ins:
// src/pending/standby_for_operator.cpp.
#pragma once

#include <cstdint>

// 1 once hot standby exists (its room defines it); 0 until then.
int standby_present();
// Once a second: the board watchdog and the board indicators.
void diag_vob_time();
// Posts the new-day command (code 13) to the first archive line (tln_ARX).
void SendNewDayADarx();
// The reserve takes the main role (operator's command).
void StartMainModeFromReserv();
// Board cells of the information window: 0 working, 10 loading, 13 failed,
// 14 stopped, by port.
extern int16_t DIAG_VOB[8];
