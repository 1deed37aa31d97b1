// Circuit exchange and subscriber-telegraph trunks: what other rooms call of it.
#pragma once

#include <cstdint>

#include "exchange/records.h"

struct t_pascom;

// Process bodies: subscriber-telegraph trunks, exchange subscriber lines
// and trunks, exchange delivery lines.
void at_zuv();
void dial_ckk();
void proc_ckk();

// Start-up: the circuit-exchange configuration file: exchange/config.h.
// Start-up: today's call-record file: 0, 1 failure, 2 laid out anew.
int ts_kks_st();
// Process body of a computer line whose place in its direction is not 1.
void ibm_op1();
// Console windows 24, 25 and 30; each returns on a window key.
void ckk_par();
void ckk_pereg();
void kks_inf();

// 1 once the circuit exchange exists (its room defines it); 0 until then.
int exchange_present();
// Conversations in progress on the exchange.
extern int16_t N_PEREG;
// Handles of the call-record file and the exchange statistics file flushed
// by the clock (-1 while not open).
extern int16_t F_KK_STS;
// The change of day of the call records (the statistics' change of day
// calls them in this order): close the open calls into the old day, create
// the new day's file (1, or 0), restart the open calls in it.
void end_tek_talk();
int gener_kks_f(const char* date);
void beg_tek_talk();

// The calls in progress (AT_CKK) and their call records: exchange/records.h.
// Days of call records kept (the exchange configuration), 1..32.
extern int16_t KKS_RAZM;

// Q_AUTO_RETRY and AT_ROUTE_LOC, the exchange's routing data: tables/directions.h.

// The subscriber number (and network) of a national answer-back, and of a
// telex answer-back (its first run of at least six digits, within the
// first 20 characters); 0 when the answer-back is not one.
struct t_pascom;
int test_auto_USSR(const char* ao, int16_t* net, int32_t* num);
int test_auto_TELEX(const char* ao, int32_t* num);
// The notice of delivery of a telegram received on a line of a direction
// of the subscriber network, sent after it was stored.
void form_mess_YB_AT(const t_pascom* p, const char* text);
// For a telegram sent with notice of delivery: reads the answer-back
// behind the mark in its text into the passport and builds the notice.
void at_message_YB(const char* text, t_pascom* p);
