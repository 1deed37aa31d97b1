// Crypt telegram input: an operator position in crypt mode reads each input
// with read_kript and parses it with analiz_kr_format. The crypt groups are
// framed by two runs of SizeKriptZZ equal terminator bytes (З, Z or "+", one
// key in the three registers); inside the frame every byte is crypt text,
// even those that otherwise end an input.
#pragma once

#include "kernel/kernel.h"

// Reads the crypt input of line lin into receive buffer 0 from the current
// event on (the key that started it; the caller runs the line's normal
// timer): 0 or less an end character of spis outside the
// frame (minus its position), 1 cleared, 4 time out, 5 the long timer,
// 8 buffer full, 11 a breaking command, 33 distortion (ERR_LINE says so).
int read_kript(int lin, const char* spis, logical* dist);
// The parser of a crypt input on the line of the current event: 0 well
// formed, 1 format error.
int analiz_kr_format();
int razbor_kr_kod();
int razbor_kr_tel();
// From the read index of receive buffer 0: 1 at the end of a terminator
// run of at least SizeKriptZZ bytes (the read index on the byte after it).
int find_kr_serv(int lin);

// The terminators and the end-of-input characters of a crypt input.
extern const char* const k_char;
extern const char BUFSPIS1[3];
