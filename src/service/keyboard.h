// The keyboard-entry indexing line (tln_IND) and its routing line: the
// local block of the line, its own output, input and answer-back routines,
// its blocking routine, its dispatcher commands, and the reading of the
// routing line the operator types for the telegram the line holds.
//
// One process per line runs proc3 (service/service.h). It prints one
// telegram at a time and holds it until the operator's routing line sends
// it on (f0_razbor), a clear from the far end or a block gives it back.
// Everything here runs in that process and waits in the kernel.
#pragma once

#include <cstdint>

#include "lines/buffer.h"

struct t_pascom;
class STB_ROUTE;

inline constexpr int KB_MAS = 200;          // the typed line: 199 characters and a zero
inline constexpr uint16_t LOC_IND_KIND = 0x4E49;  // "IN": the block is an indexing line's

struct t_loclrm {
  loc_dsc dsc;          // the buffer windows and the LAN binding
  uint16_t kind;        // LOC_IND_KIND
  char* mas;            // the typed routing line (pool, id 103)
  uint8_t lcount;       // characters in mas
  uint8_t ll;           // characters since the last line end
  const char* text;     // where the tail of the held text begins ("?")
  uint8_t osh;          // clears from the far end since the last telegram shown
  uint8_t timer_osh;    // non-zero while a presented telegram is held
  char* BUFTLG;         // the amended text while it is built
  t_pascom* pas;        // the held telegram's passport copy, null when none
  char* TEXT;           // its text (the store's loaded copy)
  uint8_t PR_sig_read;  // 1: free, the next attention takes a telegram
  int16_t q_timer1;     // seconds a held telegram has waited since the last delay line
};

// The running line's block, and a line's (null when it has none).
t_loclrm& KB();
t_loclrm* kb_loc(int line);

// Result codes of the line's routines.
inline constexpr int KB_DONE = 2, KB_FAIL = 33, KB_SHOWN = 7, KB_REFUSED = 12, KB_COMMAND = 14,
                     KB_TO_BD = 18;

// Texts of the line (CP866).
extern const char *KB_OSH, *KB_OSH3, *KB_OSH7, *KB_UNI, *KB_PP, *KB_OSH1, *KB_DELAY, *KB_OSH_WR;

// Blocks the line with a reason (null: none); the held telegram goes back.
// Returns what the call that follows the block returned.
int f0_ret_BD(int line, const char* text);
// Prints a text, framed at its start (n) and end (n1); frees it when
// mem > 0. 2, or 33 when the output failed.
int f0_put(const char* pp, int n, int mem, int n1);
int put_text1(int line, const char* buf, int rem);
int put_begin1(int line);
int put_end1(int line);
int get_text1(char* buf, const char* spis, int maxlen, int reg);
int get_ao1(int lin, char* aut);

// The routing line in mas for the held telegram: 2 routed (or nothing
// held and answered), 7 a display command served, 12 refused, 14 a
// display command served and a state command waits, 33 output failed.
int f0_razbor(int line);
int f0_prmod(int ns1, const char* sw, int32_t index);
int f0_text(int line, const char* p1, char symbl);
int f0_adr(int line);
// Position of the first symbl in buf, 0 when none (or at position 0).
int check_symbl(const char* buf, char symbl);
// The full index of a direction into the passport's route and index (0
// for none); the service lines send telegrams on to their special
// directions with it.
void set_index_of(t_pascom* p, const STB_ROUTE* to);
