// The top-priority ("rocket") dialog of operator lines, run by the
// operator-line process (built in src/position/rocket.cpp, on the floor of
// the handlers it calls).
#pragma once

// A rocket telegram waits in queue 0 of the line's direction.
void f_ck_rocket();
// The rocket's long timer ran out.
void f_timer_rocket();
// Outputs the rocket telegram; a result code of the line dialog.
int put_comm_rocket();
