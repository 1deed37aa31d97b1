// The run's settings and its start-up window: what the command line set,
// the state of the start-up, the process slots of the clock and the
// console, the writers of the start-up window's step rows, of the file
// window and of the host's standard error, and the ends of the run.
//
// The orderly end (F_END), the exit window (zuv_end) and the SIGTERM mark
// (zuv_end_requested) belong to the program's start and stop, which lends
// them here while the program is loaded (RUN_HOOK in super/start.cpp): every
// room ends the run through these names without reaching up to it.
#pragma once

#include "kernel/hooks.h"

#include <cstdint>
#include <functional>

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

// The start-up's own state, kept with its writers: the console exists (the
// writers write into its windows; before, they print on standard error or
// do nothing), the last text printed did not end its line, and the rows the
// start-up window has scrolled up.
extern bool RUN_CONSOLE_UP;
extern bool RUN_LINE_OPEN;
extern int RUN_START_SCROLLS;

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
// A failed start-up step: its message n (or with 0 the text) in the file
// window, or on its own row of the start-up window (t_err), the host's
// reason below it; then a key, and the run ends (zuv_failed_end).
[[noreturn]] void file_err(int16_t n, const char* text);
[[noreturn]] void t_err(int16_t n, const char* text);
// The platform's line on why a step failed (what failed on the host and the
// system's reason), under the failure text: in the start-up window on the
// row below the failure, or below the file window while that is shown; on
// the plain screen before the console exists. Then it is used up.
void wr_start_failure();

// Prints a CP866 text on the host's standard error (before the console
// exists, and for refusals of the command line and the configuration). A
// text a file supplied (from_file) has its control characters shown as
// glyphs: only the program's own line ends reach the terminal.
void zuv_print(const char* cp866_text, bool from_file = false);

// --- the ends of the run
struct RunHooks {
  // The orderly end (F_END); never returns.
  void (*end)();
  // The exit window's question (zuv_end): 0 when the exit is refused.
  int (*exit_window)();
  // 1 once SIGTERM asked for the end of the program.
  int (*end_requested)();
};
extern RunHooks RUN;

// Sets a hook of RUN while the program is loaded, in the file that owns fn.
#define RUN_HOOK(name, fn) LEND_HOOK(RUN, name, fn)

// The orderly end: stops the boards, closes the context file, the windows,
// the timer and every file, and returns to zuv_main (never to its caller).
// Without the program's end lent, only the way back to main.
[[noreturn]] void F_END();
// The exit window: asks the operator, and ends the run when he confirms;
// returns 0 when the exit is refused (and when nothing is lent).
int zuv_end();
// 1 once SIGTERM asked for the end of the program: waits give up and the
// console process runs F_END (0 when nothing is lent).
int zuv_end_requested();
// A window's wait in the running process for the next key, put into KB_SCAN
// and KB_COD; each other event is handed to `other` (ACT_PROC holds it) when
// one is given. False once the program is ending.
bool wait_window_key(const std::function<void()>& other = nullptr);
// The orderly end of a run that failed (a start-up step, a fatal error):
// exit status 1, unless a restart was asked for already.
[[noreturn]] void zuv_failed_end();
// "Restart the computer": the orderly end, then exit status 3, so that the
// launcher or service manager starts the centre again. The host is never
// touched.
[[noreturn]] void zuv_restart();
// Ends the run at once without the orderly end (the debug window's F10):
// back in zuv_main, which puts the terminal back and returns the status.
[[noreturn]] void zuv_quick_exit(int status);
// A refused configuration (the port file, the configuration list): the
// terminal is given back, the CP866 text printed on standard error, and the
// run ends with status 1 without the orderly end.
[[noreturn]] void zuv_refuse(const char* cp866_text);
