// Program start and stop: main's sequence, the command line, the start-up
// sequence (the run's settings and the writers of its window: run/run.h),
// and F_END, the one orderly end of the program.
//
// Every end of the program comes back to zuv_main, which finishes and
// returns the status: the orderly end (F_END: the exit window, a failed
// start-up step, a fatal error, a restart, SIGTERM), a refused
// configuration (zuv_refuse) and the debug window's F10 (zuv_quick_exit).
// From a process the way back is the kernel's (proc_exit_to_main, proc_go
// returns); on main, during the start-up, the same call unwinds the
// start-up by its ProcExit. Nothing here exits the host process.
#pragma once

#include <cstdint>

#include "run/run.h"

// The whole program: what main() runs. Returns the process exit status
// (0 after F_END, 1 for a refused command line or configuration, 3 when the
// operator asked for a restart). It may be called again in the same process
// (tests): every run starts from fresh settings.
int zuv_main(int argc, char** argv);

// 1 when the command line is accepted; 0 after printing the refusal (the
// caller then exits with code 1).
int anl_par(int argc, char** argv);
void delTemp();
void zuv_start();

[[noreturn]] void zuv_diag_p();

// Clears the state of a run (zuv_main does it first; tests that call the
// start-up's pieces directly do it too).
void zuv_begin_run();

// Tests: when set, F_END reports each of its steps by name, in order.
extern void (*F_END_TRACE)(const char* step);
// Tests: when set, the body it gives for a line (null: the line type's)
// is started in the line's process.
using test_body = void (*)();
extern test_body (*BODY_FOR_LINE)(int line);
