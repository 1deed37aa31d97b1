// What the information screen and the centre information window use of the
// circuit exchange, which nobody builds yet. Stand-ins:
// src/pending/exchange_for_operator.cpp.
#pragma once

#include <cstdint>

// 1 once the circuit exchange exists (its room defines it); 0 until then.
int exchange_present();
// Conversations in progress on the exchange.
extern int16_t N_PEREG;
// Handles of the call-record file and the exchange statistics file flushed
// by the clock (-1 while not open).
extern int16_t F_KK_STAT, F_KK_STS;

// One call in progress (list AT_CKK).
struct S_ATT_CKK {
  int16_t line1;        // calling line
  int16_t line2;        // called line
  char maynumber[10];   // caller's number
  char nabor[8];        // dialled number
  S_ATT_CKK* next;
};
extern S_ATT_CKK* AT_CKK;
