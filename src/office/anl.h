// The pieces of a received telegram's analysis that the duplex office
// (reception.cpp) and the telephone office (pt.cpp) share: the start of
// the receive area read again, the passport's common fields, the stored
// text's parts (a rocket confirmation's group text, the marks and title
// lines of a priced telegram, its text in Latin letters, the receive area
// as received) and what follows the storing (journal lines and a
// rocket's copy for the processing workplace).
#pragma once

#include <cstdint>

#include "office/pooltext.h"

struct t_getop;
struct t_loc_op;
struct t_pascom;
struct t_tarif;

// The line's state after a reception fault with text why (its SI message
// already sent): a t_odp line working or repeating goes to S_PBR, a
// transmission under a repeat ends.
void rcv_fault_state(t_loc_op& lop, const char* why);
// At most 78 bytes of receive area 1 from its start into head (80
// bytes), no more than limit; at_cr: up to and with the first carriage
// return.
void anl_head(char* head, int limit, bool at_cr);
// The passport's fields from the header (line, direction, time, network,
// destination, scheme, numbers, unique number, priority, category, the
// service type); op->un takes the unique number.
void anl_passport(t_pascom* p, t_getop* op);
// A rocket confirmation's group text: what follows the first start
// signal in head, or all of it.
void anl_group_text(PoolText& t, const char* head);
// The marks line of a priced telegram, with its title line where it
// gets one (titled: the line gives titles).
void anl_marks(PoolText& t, const t_tarif& trf, bool titled);
// The text of an international telegram in Latin letters with its
// international end and the end signal.
void anl_latin(PoolText& t, const t_tarif& trf);
// Receive area 1 from `from` up to its terminating zero.
void anl_received(PoolText& t, int from);
// The passport's acceptance point, faults, bad characters, send-up and
// country-group marks, and the telegram handed to the store; false (the
// passport freed) when the store refused it.
bool anl_store(t_pascom* p, const t_getop* op, char* t, size_t n, bool price);
// After storing: the journal line of a crypt (scheme_crypt: also one sent
// by a scheme) or of a governmental telegram outside a scheme, and a
// rocket's copy, go to the processing workplace.
void anl_journals(t_pascom* p, const char* t, size_t n, bool scheme_crypt);
