// What an operator position counts (oprecords.cpp): every telegram accepted
// or printed there goes into the line's day record (t_stat_bd, kept in the
// day's statistics file) and into the record of the cashier's shift
// (t_stat_st), by the payer class of the telegram and the kind of payment
// of the cash desk; and the operator's restart of the outgoing numbering
// ("СТАРТ " with the first channel number that did not arrive), which sends
// the last telegrams again, at most ten, and says which it cannot repeat.
//
// Called by the reception dialog, the immediate acceptance and the output
// to the position, on the line of the current event and its record
// t_locln (the tariff card of the telegram being accepted). The shared
// shift record SIT of lines without their own is never counted. A failed
// write of the statistics file is reported by the writer.
#pragma once

#include <cstdint>

struct t_pascom;

// An accepted telegram: the shift record, then the day record (with the
// receive channel counter), both written to the day's file.
void form_rc_stat(const t_pascom* pass);
// A printed telegram: the shift record, the day record (with the transmit
// channel counter) unless it is a service telegram of the centre, written.
void form_tr_stat(const t_pascom* pass);
void form_rc_sit(const t_pascom* pass);
void form_tr_sit(const t_pascom* pass);
void form_rc_day();
void form_tr_day(const t_pascom* pass);
// The kind of payment of the line's tariff card: 1 cash, 2 advance, 3, or
// 0 when not counted by kind.
int type_kassa();

// The operator's numbering restart with the channel number of the line's
// record (qrem): the answer (with the end sequence) when there is one; the
// line dialog's result, 2 without an answer.
int put_start_count();
// Builds the answer into buf and sets the numbering back; FALSE when there
// is nothing to say.
int form_start_count(char* buf, int qrem, int count, int num);
// The request qrem against the transmit channel counter count and the
// count of transmitted telegrams num: 0 a wrong number, 1 partly and 2 just
// before the ten kept, 3 partly before the ten kept across the wrap of the
// numbering, 4 all kept.
int analiz_num_start(int qrem, int count, int num);
// Sets the outgoing numbering back so that the next printed telegram
// carries new_count, and puts the telegrams sent from new_count on back
// into the queue for the line.
void set_ln_count(int new_count);
