// The line test terminal (console window 8, perexw.cpp) and its three
// measuring modes: the distortion generator and meter (generr.cpp) and the
// ondulator with its trace files (ondul.cpp). The terminal's marks read by
// the lower floors (PR_PEREX, PR_SHLEIF, RG_PEREX_R, IsMsr, IsStartOnd) are
// declared in tables/linetrace.h; the rest of its state is here. The
// measuring modes run inside window 8 on the watched line PR_PEREX; the
// terminal's traffic display hands them the received characters of that
// line.
#pragma once

#include <cstdint>

// --- the terminal (perexw.cpp)
extern int16_t PR_PEREX1;  // a second watched line in its own pane, -1 none
extern int16_t RG_PEREX_W; // 0: typed characters go to the line; 1: digits choose the line
extern int16_t PROT_ALL;   // 1: every character in the line code's registers
extern int16_t PROT_SYS;   // 1: the line's system codes as tags
extern int16_t T_SCREEN;   // 1: two panes (sent above, received below); 0: one pane

// Redraws the whole terminal (after a measuring mode leaves it).
void perexw_screen();
// Hides the sent-characters pane (a measuring mode ended by a window key).
void perexw_hide_sent();
// A key the measuring modes take as the terminal does: Alt-1 .. Alt-9,
// Alt-0 send the digit codes 17 .. 25, 16 to PR_PEREX; while the keyboard
// goes to the line (RG_PEREX_W 0) a character with a telegraph code, CR or
// LF is sent, "#" sends the figures shift and the answer-back request, the
// character 0x40 the figures shift alone. 1 when the key was one of these
// (a character key counts even when the keyboard chooses lines).
int perexw_line_key(uint16_t scan, uint16_t cod);

// --- the distortion generator and meter (generr.cpp)
extern int16_t PerCent;       // the last distortion the board reported, in percent
extern uint32_t NBytesMsr;    // characters counted by the meter
extern int16_t IsStartMsr;    // 1 while the meter counts received characters
// The generator (Ctrl-F9) and the meter (F9) on PR_PEREX; each returns on
// Esc (back to the terminal) or on a window key, left in KB_SCAN.
void GenErr();
void MsrErr();
// The meter's side of the traffic display, for a received character of
// PR_PEREX: the result byte while IsMsr is set (taken, not shown), and the
// count of every other character while IsStartMsr is set.
void Msr_result(uint8_t code);
void Msr_count();

// --- the ondulator (ondul.cpp)
// The ondulator (Alt-F9) on PR_PEREX; returns as the generator does.
void Ondul();
// A received character of PR_PEREX while a capture is armed (IsStartOnd):
// the ondulator takes it into its trace; it is not shown.
void Ond_char(uint8_t code);
