// Amounts in capital Russian words, as receipts and the paid reply write
// them (amount.cpp). The receipts, delivery notes and notifications that
// use them are not built yet (stand-ins of the receipt and the notification:
// src/pending/telegram/receipt.cpp).
#pragma once

// Appends chis (0 .. 9,999,999) in words to buf_out; 0 appends nothing.
void chis_to_sbuf(long chis, char* buf_out);
// The same for 0 .. 9,999.
void chis_to_sbuf_s(long chis, char* buf_out);
// The number of blank-separated words of chis in words, and their length
// (at most 99).
int get_word_OT(long cost);
int get_dl_OT(long cost);

struct t_pascom;

// Appends the receipt of the telegram just stored on the event's line.
void form_receipt(char* buf);
// The notification message of a telegram accepted with a notice mark.
void form_mess_YB(const t_pascom* pass);
