// The windows the tariff marks window (tarwin.cpp) opens for the mark under
// its bar: the fee and tariff windows (feewin.cpp) and the tariff regions
// with their countries (regwin.cpp). Each runs in system window 5 or over
// it, returns on Esc and puts back the screen it covered.
#pragma once

#include "kernel/timers.h"
#include "messages/messages.h"

void tel_sb_inf();        // the fee for reception by telephone
void cost_inf();          // the telegraph fee
void nds_inf();           // VAT
void tab_catnew();        // the minimum fee of a telegram-letter
void tab_tarif(int pos);  // the tariffs of mark pos by region
void inter_tarif(int mark);  // the rates of international mark 0 (ПМ) or 1 (СМ)
void i_cost_inf();        // the receipt fee of an international telegram
void tab_cnt();           // the tariff regions

struct WN_ts;
// A country picked at (x, y) of w among the names of the country file (a
// number the file does not name would make the saved tables unreadable):
// its number, 0 on Esc.
int country_pick(WN_ts* w, int y, int x);
// System window 6 cleared, framed and shown with text at column x of its
// row 1, for a one-line dialogue.
WN_ts* tariff_prompt(const char* text, int x);

// The error tone; the answer yes (t_ask's 1: Y, Enter) to a question.
inline void tariff_beep() { sound_start(SOUND_ERRS, 1); }
inline bool tariff_yes(const char* question) { return t_ask(0, question) == 1; }
