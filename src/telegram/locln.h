// The private record of an operator line (t_locln): the two buffer windows
// every line has, then the state of the reception dialog, the sections of
// the typed input, the tariff card of the telegram being accepted and the
// texts being answered and output. init_loc_ln takes it from the pool for
// the line of the current event and hangs it in the descriptor's loc_ln.
#pragma once

#include <cstdint>

#include "kernel/kernel.h"
#include "lines/buffer.h"
#include "telegram/tariff.h"

struct t_pascom;

// The list of accepted telegrams in progress (telegram/lists.h).
struct t_list {
  int32_t cost;   // sum of the telegrams' costs, kopecks
  int32_t nds;    // sum of their VAT
  int32_t nal;    // sum of their sales tax
  int16_t count;  // telegram records, 0 .. 20
  char buf[140];  // the record being written or read
};

struct t_locln {
  loc_dsc head;             // buffer windows of areas 0 and 1, LAN binding
  int16_t state_dil;        // state of the reception dialog; 10 during output
  int16_t state_put;        // phase of the rocket procedure
  int16_t kript;            // 1 in crypt-input mode
  int16_t qrem;             // the number given with the start command
  int16_t sign_end;         // the last input ended with the answer-back key
  logical sign_ss;          // a series of telegrams is open
  char data_give[140];      // the sender's data of the current telegram
  char buf[375];            // the answer text to the operator
  int16_t qdata;            // length of data_give
  t_pascom* tr_pas;         // telegram being output
  char* tr_comm;
  t_pascom* rc_pas;         // telegram being accepted
  char* rc_comm;
  char* note;               // notification text of an output telegram
  t_tarif trf;              // marks, counts and cost; text/dl_text in area 0
  int16_t dan, dl_dan;      // sender data in area 0
  int16_t nab, dl_nab;      // destination number
  int16_t cod, dl_cod;      // marks
  int16_t equal, qequal;    // after the last "=" and the bytes after it
  int16_t q_error;          // consecutive failed dialogs
  int16_t q_add;            // additional data asked for the current telegram
  uint32_t tr_dcom;         // slot the rocket procedure sends
  int16_t ed_size;          // length of the edited output text in area 0
  logical sign_close;       // the list must be closed before the next input
  logical sign_dist;        // a distorted character in the current input
  int32_t tel_number;       // second number typed on a telephone position
  logical sign_ASY_KW;      // the enquiry carries the "КТ" directive
  t_list list_tel;          // the list of accepted telegrams
};

// The record of line lin, null when the line has none.
t_locln* locln(int lin);
// Takes and clears the record of the current event's line, sets up its
// buffer windows and hangs it in loc_ln, and takes up the list of accepted
// telegrams the line left open; out of memory: message 64 and the orderly
// end.
t_locln* init_loc_ln();
