// The line parameter editor (console window 2, Enter on a line): the list of
// one line's speed, counters and option bits, chosen by its type; its
// answer-back and notes, kept in two per-line files (the answer-back file,
// 20 bytes a line, and the notes file, 60 bytes a line); the replays of its
// changes on a reserve; and the protocol line with the time in front.
//
// Owned by the configuration room; runs in the console process. Every
// change is made in memory at once and marks the configuration changed
// (start_conf); the answer-back and the notes are written to their files at
// once. On a main working with a reserve each change is journalled (48 the
// whole descriptor, 49 the answer-back, 50 the notes). Refused values sound
// SOUND_ERRS and change nothing; file errors are told in the question
// window.
#pragma once

struct DESLN;

// Writes one protocol line: "hh:mm " and the text; nothing for a text
// longer than 80 characters.
void toProtocol(const char* text);

// Opens the parameter list of a line (0..QLINES-1) in the console's work
// window until Esc or a window key (left in KB_SCAN).
void ModParLine(int line);

// The per-line files: 1, or 0 for a line outside the table or a file error.
int read_notes(int line, char* buf);           // 60 bytes
int write_notes(int line, const char* text);   // 60 bytes
int write_chk_ao(int line, const char* ao);    // 20 bytes, internal form
// The answer-back entry and the notes editor of a line: 1 saved, 0
// cancelled or failed.
int input_chk_ao(int line);
int input_notes(int line);

// On a main working with a reserve, journals the line's whole descriptor
// (event 48), which the reserve takes with rsv_mfy_par_line.
void journal_line_par(int line);

// The reserve's replays: 1 applied, 0 for a bad line, a null record or a
// file error.
int rsv_mfy_par_line(int line, const DESLN* d);
int rsv_mfy_par_AO(int line, const char* ao);
int rsv_mfy_par_notes(int line, const char* notes);

// 1 for 0, else 0.
int neg_bit(int value);
// 1 for the line types whose answer-back request may be switched off here.
int is_enable_red_auto(const DESLN* d);
