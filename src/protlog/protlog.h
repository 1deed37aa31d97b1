// The protocol log: the centre's running log in three circular text files
// of 512 KB (lines of at most 77 characters and CR LF, the write position
// back at 0 near the end), each line of the centre writing to one of them
// by its descriptor's t_prot, and the protocol printer line (body prot),
// which prints every new line of its file on its teleprinter, prints the
// telegrams queued to its direction and answers short directives typed at
// the teleprinter.
//
// Owned by this room: NAME_PROT's files (F_PROT), the write and print
// positions, the printers' line and directive buffers. Every process writes
// through write_prot; the printer reads behind the writers in the same
// thread, so a line is always whole when it is read. Nothing is written
// while the start-up runs or while the protocol direction has no line.
// Failures are results; callers ignore them.
#pragma once

#include <cstdint>
#include <string>

// Size of a protocol file; a write position past PROT_WRAP goes back to 0.
inline constexpr int32_t PROT_SIZE = 524288;
inline constexpr int32_t PROT_LINE_MAX = 77;  // characters of a line before CR LF

extern int16_t F_PROT[4];      // handles of files 1-3 (-1 none; [0] unused)
extern int32_t PROT_END[4];    // write positions
extern int32_t PROT_CURR[4];   // print positions
extern char PROT_LINE[4][80];  // per file: the line being printed
extern char DIR_LINE[4][60];   // per file: the directive being typed

// Start-up step: for files 1-3 the old file kept as ".bak", a new
// zero-filled file of PROT_SIZE bytes opened, positions 0; 0, or 1 on a
// failure.
int prot_st();
// Appends one protocol line (fd -1: the running line's protocol file; any
// other handle: written there at its position and flushed); 1, or 0 on
// failure. Nothing is written while START_ZUV is set or for a null text
// (both 1).
int write_prot(const char* text, int16_t fd);
// A protocol line as write_prot writes it: the text cut at PROT_LINE_MAX
// characters, and CR LF (a report that writes a file whole builds it so).
std::string prot_line(const char* text);
// The reason why the start-up stops, as one line at the end of protocol
// file 1, written while START_ZUV is still set (the next start keeps the
// file as its ".bak"); 1, or 0 when there is no protocol to write to.
int write_prot_stop(const char* text);
// The date-and-time line "\xF8\n dd-mm-yyyy hh:mm:ss" of the program's clock.
int write_prot_time(int16_t fd);
std::string prot_time_text();  // its text
// "hh:mm:ss" of the program's clock.
int write_prot_t_time(int16_t fd);
// The line's protocol file 1-3, or 0.
int16_t GetNFProt(int16_t line);
// The protocol line of a line's new state (nothing for a line without a
// protocol file or while START_ZUV is set); 1, or 0 when not written.
int prot_state(int16_t line, int16_t state, const char* text);
// The protocol line of a direction's new state.
int prot_state_np(int16_t napr, int16_t state, const char* text);
// The protocol line "\n\rОш." (a directive's argument was wrong).
int prot_err();
// The alarm row before a warning: CR LF, the Latin shift, then six groups
// of the Latin and figures shifts and ten 0x9E.
int prot_alarm_row();
const char* alarm_row();  // its 75 bytes

// Prints a text on the running printer line and waits for its end; 1 done,
// 0 interrupted or timed out.
int put_txt(const char* text);
// Process body of the protocol printer line.
void prot();
