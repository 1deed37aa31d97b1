// Telegram output to operator lines: the telegrams queued for the running
// position are taken one by one, edited for the teleprinter (telegram/
// edit.h), the position called where it must be and its answer-back
// checked, then sent with a fresh preamble, the text in portions, the
// unique-number line and the end sequence (and on a line that gives them,
// the delivery note for the recipient's signature); a crypt telegram only
// after the operator has typed the centre's readiness code ([centre]
// kript_gt), a category-0 telegram after its announcement. A telegram sent whole is
// counted, journalled and confirmed to the store; a failure gives it back
// (reason 0 before its text is out, 1 after, so that its next output is
// marked as a repeat). Results are the line dialog's codes (2 done, 1 the
// position cleared, 3 it cleared a watched output, 4 time out, 11 a
// breaking command, 15 the operator typed into the output, 17 the dialog is
// over, 20 the position is to be closed).
#pragma once

#include "kernel/kernel.h"

struct t_pascom;

// The journal line of a transmitted telegram of category 0 or 1 (not of a
// scheme), sent to the processing workplace.
void out_jour_owt(const t_pascom* pass);
// The announcements of a category-0 telegram and of a crypt telegram
// (which asks to switch the answer-back unit off), also sent to
// subscribers.
const char* text_BUFHIG();
const char* text_KRIPTOUT();
// Outputs the telegrams queued for the event's operator line (call: call
// the position first).
int dil_put_comm(int call);
// The next telegram for the line: only those bound to it unless the line
// may print any telegram of its direction.
t_pascom* c_give_type();
// One telegram of each kind: a service telegram of the centre, an ordinary
// one, a crypt.
int put_comm_BHC(t_pascom* pass);
int put_comm_comm(t_pascom* pass);
int put_comm_kript(t_pascom* pass, logical stay = FALSE);
// The delivery note of the telegram just printed (a line with sign_note):
// sent as a watched text; 2 when there is none.
int put_note(t_pascom* pass);
// Preamble (zz), the edited text of area 0 and the unique-number line,
// and the end sequence (end); rem watches for the operator's interruption.
// A failure gives the telegram back.
int put_que_comm(t_pascom* pass, int rem, int zz, int end);
// The readiness exchange before and after a crypt telegram (stay: the line
// stays connected after the announcement, as behind the exchange, in place
// of clearing and waiting for the position's call).
int put_begin_kript(logical stay = FALSE);
int put_end_kript(logical stay = FALSE);
