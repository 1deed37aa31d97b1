// The run's settings and its start-up window: what the command line set,
// the state of the start-up, the process slots of the clock and the
// console, and the writers of the start-up window's step rows, of the file
// window and of the host's standard error.
#pragma once

#include <cstdint>

// Command-line settings.
extern int16_t PAR_DEBUG;
extern const char* NAME_CONF;
extern int16_t isUnderLAN, isUnderDrvLAN, VERIFY_SP_MEM;
extern char devLANevt, devLANtrx;

// Start-up state.
extern uint16_t start_code_s;
extern int16_t REQUEST_NEW_DAY;
extern int ZUV_EXIT_STATUS;

// The start-up window and the file window.
extern int16_t T_LINE, T_NX, T_NX_MEM, T_NX_INF, T_NX_ERR;
extern int16_t N_LINE_F, K_LINE_F, T_LINE_F;

// Process slots of the clock and the console (set after the hardware file).
extern uint16_t NLINES_TIME, NLINES_FON;

void wr_start(int16_t* row, int column, const char* text, uint8_t colour);
// A line of a step's own report in the start-up window, on the next row
// below what the step has written (the steps after it go on below); nothing
// before the console exists.
void wr_start_line(const char* text);
void file_win_clear(const char* name);
void file_lab(const char* title);
void file_win_write(const char* text);
// Writes over the last row of the file window (a count that changes in
// place); the first row when none is written yet.
void file_win_rewrite(const char* text);
void file_norm();
[[noreturn]] void file_err(int16_t n, const char* text);

// Prints a CP866 text on the host's standard error (before the console
// exists, and for refusals of the command line and the configuration). A
// text a file supplied (from_file) has its control characters shown as
// glyphs: only the program's own line ends reach the terminal.
void zuv_print(const char* cp866_text, bool from_file = false);
