// Telegram output to operator lines (not built yet): what the office lines
// share of it.
// Stand-ins: src/pending/position/opout.cpp.
#pragma once

struct t_pascom;

// The journal line of a transmitted telegram.
void out_jour_owt(const t_pascom* pass);
// Outputs the telegrams queued for the event's operator line (call: call
// the position first); a result code of the line dialog.
int dil_put_comm(int call);
