// Transmission to duplex offices (not built yet): queued telegrams with
// their header, repeats and confirmation, the SI messages waiting for the
// line, and the signal of top-priority alarms.
// Stand-ins: src/pending/office/put.cpp.
#pragma once

struct t_loc_op;

void init_put();
void cont_put();
// Aborts a telegram in output; reason 0: an abort from the line's own rules.
void end_put_odp(int reason);
// Sends the next waiting SI message; 0 when none was sent.
int put_next_mess(t_loc_op* lop);
// Queues SI message n (999: a free text) for the line.
int put_mess_odp(int n, const char* text);
// The next step of the signal output; non-zero when it sent something.
int put_SIGNAL();
// Gives back what the output of a line holds (its telegram to the store,
// its chunk and its waiting messages to the pool), when the process starts
// anew on the same record.
void clr_put_odp(t_loc_op* lop);
