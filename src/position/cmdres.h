// The command-result handlers of operator lines (cmdres.cpp): what the
// operator-line process hands a finished dialog step to. Each sets the
// line's state (with a protocol line), tells the dispatcher's direction
// where it must hear of it, and clears the line, unless it hands over to
// another handler. All act on the running line P_LINE.
#pragma once

#include "kernel/kernel.h"

// Carries out the command recorded in the descriptor's num_ck (3 the
// rocket check, 4 a state change, 10 to 12 the counters) and clears it;
// any other command is cleared without action.
void f_sys_comm();
// An error ending (flag: tell the operator to check for distortions
// first): S_PBR three times in a row, the fourth time S_BA with notice 5.
void f_err_comm(logical flag);
// The position answered with a wrong answer-back (flag: during a
// transmission, whose telegram the operator is told to annul).
void f_err_ao(logical flag);
// The operator interrupted an output or typed into it: S_BA, notice 4.
void f_rem_comm();
// The typed telegram overflowed the buffer.
void f_ower_comm();
// The operator cleared the line: the list and the series close.
void f_break_comm();
// The line is to be closed: the list and the series close, S_BD, notice 2.
void f_BD_comm();
// The line goes out of work (S_BA).
void f_BA_comm();
// 1 when the recorded command is one f_sys_comm carries out.
logical is_ck_proc1();
// Tells the position that its list of accepted telegrams cannot be closed;
// the sending's result 1, 4, 5 or 11, else 2.
int put_err_list();
// 1 when st is S_PB, S_BT, S_BD or S_BA and not the line's state.
logical status_true(int st);
// The state-change command: the new state in p_ck1, its origin in p_ck2
// (0 the dispatcher, else the working schedule).
void f_ck_status();
