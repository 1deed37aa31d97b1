// Transmission to duplex offices: the next telegram of the line's
// direction taken from the store, prepared in send buffer 0 (with the
// delivery receipt when the line asks for one), announced when it is a
// crypt or top-priority telegram, sent chunk by chunk behind its preamble
// and header line and closed with its unique number and time; confirmed to
// the store on success, given back on failure; repeats of telegrams sent
// earlier; the queue of SI messages waiting for the line and the audible
// signal.
//
// Everything runs in the line's own process; its pump (odp.cpp) calls the
// steps on the end of output (code 252), on attention and on its tick. A
// refused output is aborted and tried again after 2 ticks; a telegram
// whose output fails goes back to the store (c_back) and the office hears
// SI 45. No telegram is confirmed that did not go out whole.
#pragma once

#include <string>

#include <cstdint>

#include "tables/types.h"

struct t_loc_op;
struct t_pascom;

// One SI message (or free text) waiting for the line; its text lives in
// the same pool block, behind the node.
struct SMESS {
  int16_t num;
  SMESS* next;
  char* mess;
  logical tran;  // its output has started
};

// Takes the next telegram and starts it (or its preamble after its
// announcements); nothing when none waits.
void init_put();
// The next step of the telegram in output.
void cont_put();
// Ends the telegram in output: PT 1 sent whole, 0 failed (given back).
void end_put_odp(int PT);
// Sends the next waiting SI message; 0 when none was started.
int put_next_mess(t_loc_op* lop);
// Queues message n with its text (n 997..999: announcements); 1 queued or
// dropped as a repeat or overflow, 0 no memory or the output refused.
int put_mess_odp(int n, const char* text);
// The next step of the signal output; 1 while it goes on.
int put_SIGNAL();
// Gives back what the output of a line holds (its telegram to the store,
// its chunk and its waiting messages to the pool), when the process starts
// anew on the same record.
void clr_put_odp(t_loc_op* lop);
// Prepares the telegram of pass into send buffer 0; 0 only without memory.
logical c_give_ed_odp(t_pascom* pass);
// Starts the repeat of a telegram sent earlier (psp from the pool, id 226,
// owned by the transmission once this succeeds).
logical init_snd_rpt(t_pascom* psp, logical isWrite);
// The output watchdog for dl characters at the line's speed, in ticks.
int get_time_out(int dl);
// Renumbers the header of a repeated telegram with its first channel number.
void make_count(char* text, const t_pascom* pass);
// An empty line in front of the line that holds the first "=".
void enter_lf(char* text);
// A text counted by size_edit_comm (telegram/edit.h) edited for an office,
// at most size bytes, with the empty line before its first "=".
std::string edit_odp(const char* text, const t_pascom* pass, int size);
