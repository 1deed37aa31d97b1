// Program start and stop: main's sequence, the command line, the start-up
// sequence with its window of step rows and its file window, and F_END, the
// one orderly end of the program.
#pragma once

#include <cstdint>

// The whole program: what main() runs. Returns the process exit status
// (0 after F_END, 1 for a refused command line or configuration, 3 when the
// operator asked for a restart).
int zuv_main(int argc, char** argv);

[[noreturn]] void F_END();
int zuv_end();
int anl_par(int argc, char** argv);
void zuv_start();

void wr_start(int16_t* row, int column, const char* text, uint8_t colour);
void file_win_clear(const char* name);
void file_lab(const char* title);
void file_win_write(const char* text);
void file_norm();
[[noreturn]] void file_err(int16_t n, const char* text);
[[noreturn]] void t_err(int16_t n, const char* text);

// Command-line settings.
extern int16_t PAR_DEBUG;
extern const char* NAME_CONF;
extern int16_t isUnderLAN, isUnderDrvLAN, VERIFY_SP_MEM;
extern char devLANevt, devLANtrx;
extern int16_t T_LINE;
extern uint16_t NLINES_TIME, NLINES_FON;
