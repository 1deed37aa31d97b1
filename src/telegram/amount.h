// Amounts in capital Russian words, as receipts and the paid reply write
// them (amount.cpp); the texts an operator position makes for paper and
// for the rest of the centre (receipt.cpp): the customer's receipt, the
// delivery note of a telegram printed at a position, the notification
// message of a telegram accepted with a notice mark and its journal form.
// All work on the line of the current event.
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

// Appends the receipt of the telegram just stored on the event's line to
// buf, the line record's message buffer (within its room).
void form_receipt(char* buf);
// Appends the name of the line's direction centred in dlina places, then
// CR LF.
void put_name_ndr(char* buf, int dlina);
// The delivery note of the telegram pass edited into receive buffer 0
// (ed_size bytes of the line record): a pool block (owner 75), also kept in
// the record's note; null when there is no memory.
char* form_note(const t_pascom* pass);
// The notification message of a telegram accepted with a notice mark,
// stored as a service telegram for ROUTE_YB (or the line's own direction);
// nothing without memory.
void form_mess_YB(const t_pascom* pass);
// The journal line of pass after the notification title and before text,
// stored as a service telegram for the direction STB_KCC.
void form_jour_YB(const t_pascom* pass, const char* text);
