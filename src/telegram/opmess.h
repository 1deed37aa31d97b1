// Operator messages (not built yet): the acceptance-point and channel text
// of the running line. Amounts in words: telegram/amount.h.
// Stand-ins: src/pending/telegram/opmess.cpp.
#pragma once

// Appends the acceptance-point and channel text of the running line for a
// cash desk of kind kassa (flag 1: for a title line).
void form_kass_num(int flag, char* buf, int kassa);
