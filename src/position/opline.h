// The operator line's information texts and the opening of the cashier's
// shift: put_inf builds a text in the line record's buf and sends it to the
// position; get_rkn asks for the registration number (three attempts) and
// opens the shift. Called by the operator-line process (proc1.cpp) and the
// reception dialog; they return the line dialog's result codes (2 done,
// 1 cleared, 4 time out, 11 a breaking command).
#pragma once

#include <cstdint>

#include "kernel/kernel.h"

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

struct t_tarif;

// The acceptance of a typed telegram and the dialog that follows it
// (opaccept.cpp): the checks, the requests of missing data, the word count
// and cost, the operator's confirmation, the storing, the answer and the
// copies.
int put_result_comm();
// One step of the acceptance for the dialog's state.
void comm_process();
// Reads the data asked for into area 0 (the destination number, the
// sender's data or the repeated marks).
int read_add_comm();
// Prints the copies of the accepted telegram (repit: no wait before the
// first); on a telephone-acceptance line sends them to ROUTE_YB instead.
int put_copy(int repit);
// Sends `repit` copies of text buf with the sender's data s as service
// telegrams to direction np.
void put_copy_RT(const char* buf, int np, int repit, const char* s);
// 0, or 15 when the formed text would not fit a line's buffer area.
int analiz_size(const t_tarif* trf);
// The telegram-letter rules of category 6: 0, 2 or 21.
int analiz_cat_new(const t_tarif* trf);
// Which extra messages the accepted telegram causes.
logical f_message_YB();
logical f_message_OBT();
logical f_message_KRP();
// Turns back the markers of doubled characters in the typed text.
void format_char_edit(const t_tarif* trf);
