// The passport of a telegram accepted on an operator position: built from
// the line's record (the tariff card, the destination number section, the
// sender data, the formed text) and its descriptor (line, direction,
// answer-back, shift), for the acceptance and for answer and crypt
// telegrams stored at once. The office lines write their own passports.
//
// form_rc_pas takes the passport from the pool (null without memory); the
// caller frees it after handing it to the store, which keeps a copy.
#pragma once

struct t_pascom;

// The passport of the telegram just formed on the running line.
t_pascom* form_rc_pas();
// The destination of the passport: the enquiry direction for a telegram
// with the mark СЗ, else the typed number (route: its first three digits,
// index: the next three), else none.
void state_index(t_pascom* pass);
// The network of the typed destination: 1 (subscriber network) for seven
// characters (six digits and "-"), else 0.
int type_net();
// The telegram type: 2 on telephone-acceptance lines, 1 for an advance
// account, else 0.
int type_tlg_asy();
