// Operator messages and amounts in words (not built yet): the acceptance-
// point and channel text of the running line, and a number written in
// Russian words.
// Stand-ins: src/pending/telegram/opmess.cpp.
#pragma once

#include <cstdint>

// Appends the acceptance-point and channel text of the running line for a
// cash desk of kind kassa (flag 1: for a title line).
void form_kass_num(int flag, char* buf, int kassa);
// Appends chis (0 up to 9,999,999) in capital Russian words.
void chis_to_sbuf(int32_t chis, char* buf_out);
