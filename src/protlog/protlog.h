// The protocol log: three circular files of 512 KB and the protocol printer
// line. Nobody builds this room yet: what other rooms call of it is declared
// here, with stand-ins in src/pending/protlog/protlog.cpp.
#pragma once

#include <cstdint>

// Start-up step: lays out the three protocol files; 0, or 1 on failure.
int prot_st();
// Appends one protocol line (fd -1: the running line's protocol file);
// 1, or 0 on failure. Nothing is written while START_ZUV is set.
int write_prot(const char* text, int16_t fd);
// Writes the date and time line of the program's clock.
int write_prot_time(int16_t fd);
// The line's protocol file 1-3, or 0.
int16_t GetNFProt(int16_t line);
// Writes "hh:mm:ss" of the program's clock.
int write_prot_t_time(int16_t fd);
// The protocol line of a line's new state (nothing for a line without a
// protocol file or while START_ZUV is set); 1, or 0 when not written.
int prot_state(int16_t line, int16_t state, const char* text);

// Process body of the protocol printer line.
void prot();
