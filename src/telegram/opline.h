// The operator line's information texts and the opening of the cashier's
// shift: put_inf builds a text in the line record's buf and sends it to the
// position; get_rkn asks for the registration number (three attempts) and
// opens the shift. Called by the operator-line process (proc1.cpp) and the
// reception dialog; they return the line dialog's result codes (2 done,
// 1 cleared, 4 time out, 11 a breaking command).
#pragma once

#include <cstdint>

// Resets the reception dialog of the event's line.
void set_st_null();
// Sends information text `type` (0 to 8) to the event's line.
int put_inf(int type);
// Asks for the cashier's number into rkn (6 bytes); 2 with a valid number.
int req_rkn(int lin, char* rkn);
// Opens the shift with the number asked for and tells the position.
int get_rkn(int lin);
// The reception dialog (opdialog.cpp): the whole of it, the wait for the
// first key and the reading of one input into area 0.
int get_comm();
int wait_comm();
int read_rc_comm();
// The acceptance of a typed telegram and the dialog that follows it
// (opaccept.cpp, not built yet; stand-in src/pending/telegram/opaccept.cpp).
int put_result_comm();
