// The automatic reference service (tln_AKC): a request telegram asks for
// a copy of a telegram that passed through the centre, or for its journal
// lines, named by the acceptance point's number, the telegram's number and
// date, or by its unique number; the answer is a service telegram to the
// reply index the request names. The search covers the current archive and
// then the last files of the long-term archive.
//
// One process per line runs prockcc (service/service.h); everything runs
// in it. With [centre] copy_own_index = 1 an answer goes only to the index
// of the direction the request came from, whatever reply index it names.
#pragma once

#include <cstdint>

// The parsed request.
struct t_rqwakc {
  int16_t t_zapr;   // 2 journal lines, 3 copy
  int16_t t_napr;   // 6 received (number, date), 7 sent, 9 unique number, 12 by dpod
  char ekspl[10];   // acceptance-point number, 9 characters
  int16_t ntlg;     // the telegram's number
  int16_t month, day;
  uint32_t tr_time;  // 00:00 of that date
  uint32_t unic;
  int32_t dpod;
};

// The request body after the acceptance part: 1 read into rqw, 0 not.
int az_AKC(char* bufrd, t_rqwakc* rqw);
// The first long-term archive file a search of the reference service
// reads: the `files` before the current file `current` of a ring of
// `count` files, never below 0. *again: the files 0 up to the current one
// are to be read after it when it finds nothing.
int kcc_first_file(int current, int count, int files, bool* again);
