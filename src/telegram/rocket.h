// The top-priority ("rocket") dialog of operator lines (not built yet).
// Stand-ins: src/pending/telegram/rocket.cpp.
#pragma once

// A rocket telegram waits in queue 0 of the line's direction.
void f_ck_rocket();
// The rocket's long timer ran out.
void f_timer_rocket();
// Outputs the rocket telegram; a result code of the line dialog.
int put_comm_rocket();
