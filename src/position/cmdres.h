// The command-result handlers of operator lines (not built yet): what the
// operator-line process hands a finished dialog to. Each sets the line's
// state and clears the line. Stand-ins: src/pending/position/cmdres.cpp.
#pragma once

#include "kernel/kernel.h"

// Acts on the command recorded in the line descriptor's num_ck.
void f_sys_comm();
// A failed call, answer-back or dialog (with_break: clear the line too).
void f_err_comm(logical with_break);
// The position answered with a wrong answer-back (flag: after a telegram
// sent to it).
void f_err_ao(logical flag);
// The operator interrupted an output or typed into it.
void f_rem_comm();
// The input overflowed the buffer.
void f_ower_comm();
// The operator cleared the line while the centre waited.
void f_break_comm();
// The line is to be closed.
void f_BD_comm();
// 1 when the recorded command concerns the operator-line process.
logical is_ck_proc1();
// Tells the position that its list of accepted telegrams cannot be closed.
int put_err_list();
