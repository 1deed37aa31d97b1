// Answer and crypt telegrams typed on an operator position are stored at
// once, without the cost dialog: a telegram with the mark РР (an answer,
// highest priority on rocket positions) and a crypt with ПК or СК. The
// acceptance picks them out with analiz_owt; owt_process forms, stores,
// counts and journals the telegram, answers the operator and sends a copy
// of a priority-0 telegram to the processing workplace.
//
// analiz_owt: 5 answer, 6 crypt, 0 neither; 13 when the destination number
// is refused, 15 when the formed text would exceed 5,120 bytes (the limit
// every typed telegram has, so that output can edit what is stored).
// owt_process: 1 stored; 0 refused with nothing stored, the refusal in the
// line's message buffer.
#pragma once

struct t_locln;

int analiz_owt();
int owt_process();
// The journal line of the accepted telegram (a priority-0 one: the
// diagnostic telegram) to the processing workplace.
void in_jour_owt(t_locln* l);
// The operator's acceptance message.
void in_mess_owt(t_locln* l);
void form_mes_RR();
void form_mes_KR();
// The copy of a priority-0 telegram for the processing workplace.
void dubl_rocket(t_locln* l);
