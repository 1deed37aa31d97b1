// Lists of accepted telegrams of operator lines (lists.cpp): a position
// that accepts telegrams paid from an account (every telegram on a tln_RT
// line) lists each with its number, marks, words and cost, one 140-byte
// record of the line's area in the list file (F_OPI: 21 records a line,
// record 0 the account data); when the series ends, the list is full or
// the customer changes, the list with its title and totals goes out as a
// service telegram: the short form of tln_RT lines to the list index
// ROUTE_OPIS, the advance-account form back to the position itself. A list
// left open by a restart is taken up again from the file.
#pragma once

#include <cstdint>

#include "kernel/kernel.h"

// Adds the telegram just accepted on the running line (opens a list when
// none is open, the account data came with it or the list is full; closes
// it when the series ended).
void form_list();
// Builds the list text of line lin and sends it; FALSE when no memory
// (the list stays open and sign_close is set).
logical close_list(int lin);
// Starts a new list on the running line.
void open_list();
// Records in the running line's list.
int count_list();
// The whole list text of line lin in a pool block, or null.
char* form_list_mem(int lin);
// Takes up the list that line lin left open in the list file before a
// restart: its records, sums, number and the open series.
void list_restore(int lin);
// Record n (140 bytes) of the running line's area, or of line lin; FALSE
// on a seek, read or write failure.
logical wr_rec_list(int n, const char* buf);
logical rd_rec_list(int n, char* buf);
logical wr_rec_list_ln(int lin, int n, const char* buf);
logical rd_rec_list_ln(int lin, int n, char* buf);
// Appends the printed names of the marks of cod, each after a blank, at
// most 20 characters in all.
void mess_wid(char* adr, const uint16_t* cod);
// Appends the signature column: up to 13 characters after the last "=" of
// a text with two "=" or more, blank-filled to 13.
void mess_podp(char* adr);
// The account number at the start of s (before its first blank, at most
// four digits); 0 when it is not digits.
int num_account(const char* s);
