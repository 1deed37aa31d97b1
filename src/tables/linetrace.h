// The line trace and the line-event hook: every character and signal a line
// sends or receives passes perexwat_line, called by the line layer when it
// hands an input event to a process or sends something out, and by the
// macro player for played input. The hook writes the trace file of the one
// traced line, clicks the keyboard, and, while the console shows the line
// view (P_VIZ), hands the event on to what the rooms above do with it (the
// line's indicators, the answers of emulated lines, the line monitor:
// TRACEHOOK, lent by config/linewatch.cpp and the line monitor).
//
// The trace file "line000.log" (the name is fixed whatever line is traced)
// is written in the current directory: CP866 text, everything the line sends
// in upper case and everything it receives in lower case, signals as tags,
// with time-stamped opening and closing lines. Only one line is traced at a
// time; a new trace replaces the old file. The trace ends by itself before
// the file would pass TRACE_CAP bytes, closing line included.
//
// Owns LogLine, LogFD, LogMOD (linetrace.cpp). The marks of the line test
// terminal declared here (PR_PEREX and the others) are the terminal's
// (operator/perexw.cpp). Write errors of the trace are not reported.
#pragma once

#include <cstdint>

#include "kernel/hooks.h"
#include "kernel/siors.h"

extern int16_t PR_PEREX;    // line watched by the test terminal, -1 none
extern int16_t PR_SHLEIF;   // line it has looped back, -1 none
extern int16_t RG_PEREX_R;  // 1 while the terminal takes over PR_PEREX's input
extern int16_t IsMsr;       // an ondulator measurement runs on PR_PEREX
extern int16_t IsStartOnd;  // an ondulator recording runs on PR_PEREX

// The trace.
extern int LogLine;  // the traced line, -1 none
extern int LogFD;    // the open trace file, -1 none
extern int LogMOD;   // 0 after every time-stamped line
inline constexpr int32_t TRACE_CAP = 1000000;
inline constexpr const char* TRACE_FILE = "line000.log";

// Starts the trace of a configured line (0..QLINES-1) in a fresh file: the
// handle, or -1 for a line out of range or a file that cannot be created.
// A trace that runs is given up without its closing line.
int Log_open(int line);
// Ends the trace with its closing line; -1.
int Log_close();
// Writes one event of the traced line: its tag or character, upper case
// for 'W' (sent), lower case otherwise; the bytes written, -1 when no trace
// runs (or it has just ended at the cap).
int LogChr(uint8_t code, char dir);
// Writes "\r\nhh:mm:ss " and the text; nothing when no trace runs.
int LogStr(const char* text);
// 1 while the line is being traced.
int isLogLine(int line);
// The tag or one-character text of an event code.
const char* LogLog(uint8_t code);

// The line-event hook: dir 'R' received, 'W' sent.
void perexwat_line(SIORS* ev, char dir);
// 1 when the line is emulated (its p_emulat bit; 0 for a negative line or
// one outside the table): its input and output go through the macro player
// and the hook, not a board channel.
int test_line_emul(int line);

// What the hook hands to the rooms above it, while the line view is shown
// (P_VIZ). Each starts empty; an empty one is skipped.
struct TraceHooks {
  // The line's indicators and the answers of emulated lines (config room):
  // 0 when the event's line is outside the line table (it is reported and
  // goes no further), else 1.
  int (*shown)(SIORS* ev, char dir);
  // The line monitor of the console (window 8): every event while it is
  // open; it keeps to the lines it watches.
  void (*monitor)(SIORS* ev, char dir);
};
extern TraceHooks TRACEHOOK;
#define TRACE_HOOK(name, fn) LEND_HOOK(TRACEHOOK, name, fn)
