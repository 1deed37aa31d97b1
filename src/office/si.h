// SI messages to duplex offices: message n with its arguments, built from
// its record of the format file (records 870 to 910) with the line's
// counters, numbers and times written into fixed places, framed with its
// shifts, start and end, and queued for the line (office/put.h); the
// receipt and cost messages built here; the counters of a queued message
// made current just before it goes out.
//
// Called in the line's own process by its pump, reception, control groups
// and transmission. A number without a record, a record that cannot be
// read or no memory drops the message (0); callers do not retry.
#pragma once

#include <cstdint>
#include <string>

struct t_loc_op;

// Builds and queues SI message n; 0 when it was not queued. SI 50 on a
// line with sign_nabor sends nothing and gives 1.
int form_SI(int n, int a, int b);
// The same on a telephone office line: SI 1 from its built-in text with
// the line's running sum, SI 60 with its acceptance number (the telegram's
// amounts added to the running sums). form_SI takes these forms itself on
// a telephone office's record.
int form_SI_PT(int n, int a, int b);
// Writes the line's channel numbers into a record's text: count_rc at 4-6,
// count_tr at 12-14.
void form_count(char* text);
// The text of SI message n's record (of the format file) with its
// arguments a and b and the counters rc and tr written at their places, a
// record shorter than its places widened with blanks first; false when n
// has no record or the record no text.
bool si_record_text(int n, int a, int b, int rc, int tr, std::string& out);
// rc and tr as three digits at 4-6 and 12-14 of a record's text (widened
// where it is shorter), and whether message n carries them there.
std::string si_counted(std::string text, int rc, int tr);
bool si_carries_counters(int n);
// Makes the counters of the head message current when it is one that
// carries them.
void ModifyCount(t_loc_op* lop);
// The texts of the receipt (SI 60) and cost (SI 61) messages of the
// line's telegram; null without a private record. Each call overwrites them.
const char* formSI_TRF();
const char* formSI_CNT();
const char* formSI_TRF_ptODP();

// The debugging view of an office line's private record in system window
// 4, for the line test terminal: redrawn on Enter, the line's timers
// restarted on Ins, left on Esc or a window's hot key.
void view_state_odp(int line);

// Told of every message built, with its number and arguments (the tests
// and the line test terminal watch it); null in the program.
extern void (*SI_BUILT)(int n, int a, int b);
