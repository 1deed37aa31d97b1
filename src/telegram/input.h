// Operator input: the format parser that splits an input in receive buffer
// 0 of an operator line into sender data, marks, telegram and destination
// number (input.cpp), the command analysis of the same input (commands.cpp),
// and the small word readers these and the mark analysis use.
//
// Results of the parser: 0 well formed, 1 format error, 16 an end signal
// in the telegram, 19 a start signal; the section readers 6 to go on, 5 on
// a format error. Commands: 1 out of work, 2 open shift, 3 close shift,
// 4 crypt on, 5 crypt off, 6 start, 7 a telegram.
#pragma once

#include <cstdint>

// The parser, on the line of the current event (crypt mode: analiz_kr_format).
int analiz_format();
int analiz_comm_format(int lin);
int find_serv_char(int lin);
// The destination number section at the read index: 6, or 5.
int razbor_nabor(int lin);
int red_begin(int lin);
void red_frame(int lin, int16_t* begin, int16_t* dlina);

// Word readers on a line buffer, at its read index.
int roll_blank(int lin, int dl, int16_t* off, int BUF_L);
int read_word(int lin, int dl, char* p, int BUF_L);
// Word readers in memory.
const char* roll_blank_mem(const char* s);
const char* read_word_mem(const char* s, char* p, int dl);
// Word tests over dl bytes.
int dig_word(const char* s, int dl);
int mix_word(const char* s, int dl, int n, char c);
int dig_ch_word(const char* s, int dl, char c);

// Commands (commands.cpp).
int analiz_comm(int lin);
int format_dig(int lin, int n, int16_t* out);
int format_char(int lin, int len, const char* s);
int analiz_N_sit(int lin);
void open_sit(int lin, const char* text);
void close_sit(int lin);
int analiz_rkn(const char* text);
void start_get_comm();
