// The numbering of a line: the four counters of its descriptor (the channel
// numbers of the last telegram received and sent, which run in a cycle and
// which the far end checks, and the counts of telegrams received and sent),
// changed only here and saved at once to the line's record of the context
// file, so that the numbering survives a restart or a switch-over; and the
// acceptance-point name of a line and the readers of a sender's number.
//
// Called by every line process and by the counter windows. Channel numbers
// run 0..9999 on trunk and archive lines and 1..999 on every other line. A
// line outside the table gives 0 and changes nothing.
#pragma once

#include <cstdint>

class STB_ROUTE;

uint16_t get_cnt_reciver(int line);
uint16_t get_cnt_transmit(int line);
uint16_t get_num_reciver(int line);
uint16_t get_num_transmit(int line);
// Each sets the field to `count` as given and saves the line's counters.
void put_cnt_reciver(int line, uint16_t count);
void put_cnt_transmit(int line, uint16_t count);
void put_num_reciver(int line, uint16_t count);
void put_num_transmit(int line, uint16_t count);
// The next channel number (and one more telegram counted, except on
// exchange lines kk_AB and kk_KMG), saved; the new channel number.
uint16_t inc_cnt_reciver(int line);
uint16_t inc_cnt_transmit(int line);
// The acceptance-point name of a line in direction stb: its six code
// characters, "/" and the two-digit section (t: at least 10 bytes).
void form_exp_number(int line, const STB_ROUTE* stb, char* t);
// A sender's number at the start of a text (up to its first blank): the
// digits it begins with (an account number), or every digit before the
// blank (a telephone number written with separators); at most nine digits
// count. *dpod stays as it was when there is no digit to read.
void get_count_numb(int32_t* dpod, const char* telen);
void get_tele_numb(int32_t* dpod, const char* telen);
