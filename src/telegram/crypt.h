// Crypt telegram input: the format of an input typed in crypt mode.
// Stand-in: src/pending/telegram/crypt.cpp.
#pragma once

// The parser of a crypt input on the line of the current event: 0 well
// formed, else the operator's message code (as analiz_comm_format).
int analiz_kr_format();
