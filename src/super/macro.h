// The macro player: a macro file is a text script that plays characters
// into the processes of the lines and keys into the console, as if they came
// from the lines and the keyboard, to try line protocols and operator
// procedures without equipment. The kernel's event selection asks
// MACRO_read for one event at a time (through the kernel's macro hook,
// super/input.cpp) and the console's one-second timer counts the pauses.
//
// A file holds up to ten sections, each begun by _LNnnn_ (the line process
// nnn) or _CB_ (the console keyboard); they play round-robin, one event per
// turn. Items: a character, a [name] of a line character, <keys> of the
// console, and _commands_ (PS pause, WO/WC/WR/WP the macro window, MT/GM
// labels). ';' starts a comment to the end of the line.
#pragma once

#include <cstdint>

#include "console/syswin.h"

extern int16_t F_MACRO;  // handle of the playing macro file; 0 when none
// Every played key sets the console's KB_read_macro and KB_read_shift
// (console/syswin.h).

// One section of the file.
struct t_macro_sek {
  int32_t off;      // file position just after the section's header
  int32_t tek_off;  // current read position
  int16_t lin;      // the process that receives the section's events
  int16_t timer;    // seconds of pause left
  int16_t end;      // 1 when the section has ended
};
// One label: the position after its MT command; -1 while not set.
struct t_macro_met {
  int32_t off;
};
inline constexpr int MACRO_SEK_MAX = 10, MACRO_MET_MAX = 10;
extern t_macro_sek* macro_sek;
extern t_macro_met* macro_met;
extern int16_t macro_q_mt;     // labels set
extern int16_t TEK_MAC_SEK;    // number of sections
extern int16_t tek_macro_sek;  // the current section
extern int16_t macro_num_ln;   // its process
extern int16_t macro_wn;       // 1 while the macro window (system window 7) is open

// Starts playing the macro file `name`, a file of the centre's directory:
// a name that would leave it (a path, "..") is refused. Opens the file,
// allocates the tables, scans the sections and starts the console's
// one-second timer; 1 when it plays. A refused name, a missing file or a
// file without sections is said to the operator; 0. The operator's window
// and the setting macro.file at start-up call it.
int macro_file_play(const char* name);
// Scans the open file for its sections; 1 when at least one exists, else
// the error is said and 0.
int init_macro_file();
// Puts the next macro event into ACT_PROC; 1 when it did.
int MACRO_read();
// Counts down the pauses of the sections (each second of the console's timer).
void timer_macro_file();
// The macro files window (console window 17, macrowin.cpp): the macro
// directory's *.mac files sorted in a grid; Enter starts one, a window key
// returns. Message 93 while a file plays, 94 with the path of a file that
// cannot be opened.
void ff_macro();
// 1 when s1 does not sort after s2 within their first len characters
// (unsigned bytes; a prefix sorts first).
int f_str_cmp(const char* s1, const char* s2, int len);
// Ends the playing of the macro file.
void macro_file_close();
// 1 for a process number of a line (0 .. QLINES_TOTAL-1), not the console's.
int control_num_ln(int line);
