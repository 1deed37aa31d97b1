// The centre's own telegrams (journals, answers, diagnostics, lists,
// reports, notices): one family of operations wraps the store's c_creat for
// every process that hands such a text in. Each makes the passport of a
// service telegram to a direction of the centre, gives the text its end
// signal when it lacks one, sets priority and category, stores it and frees
// what it was given; and dpod_prepare fills the payer number of an ordinary
// telegram's passport from its data.
//
// The text comes from the kernel's pool and passes to the operation in
// every case (c_creat_BHC_unfree leaves it with the caller). A refusal (a
// direction out of range, no memory, the store's refusal) is FALSE; the
// callers do not report it.
#pragma once

#include "kernel/hooks.h"

#include <cstdint>

struct t_pascom;

// Fills a zeroed passport for a service telegram to direction ndr: route
// and index from the direction's full index, type 1, priority 3, category
// 4, nline = line (-1 any line), pp 1, received now by the running line.
void c_pascom_BHC(t_pascom* pass, int ndr, int line, uint16_t size);
// prt -1 keeps priority 3, ctg -1 keeps category 4.
int c_creat_BHC_prt(char* buf, int ndr, int line, int prt, int ctg);
int c_creat_BHC(char* buf, int ndr, int line, int ctg);     // directions 1..999, priority 3
int c_creat_BHC_qu(char* buf, int ndr, int line, int ctg);  // priority 2 (urgent)
int c_creat_BHC_unfree(char* buf, int ndr, int line, int prt, int ctg);
int c_creat_BHC_s(char* buf, int ndr, int line, int ctg);   // head of the queue, no scheme
void dpod_prepare(t_pascom* psp);

// What the rooms below the circuit exchange take from it, lent while the
// program is loaded (EXCH_HOOK below): its answer-back readers (the
// national and the telex form: 1 and the subscriber number, 0 when the
// answer-back is not one; empty, none is one); its notice of reception of
// a stored telegram that asks for one (passport and text), sent to the
// notification direction (empty, none is formed); and the 3-character
// name of the signal of one attempt to deliver (empty, not shown).
struct ExchangeHooks {
  int (*auto_ussr)(const char* ao, int16_t* net, int32_t* num);
  int (*auto_telex)(const char* ao, int32_t* num);
  void (*notice_rc)(const t_pascom* p, const char* text);
  const char* (*text_sys)(int s);
};
extern ExchangeHooks EXCHHOOK;
// Sets a hook while the program is loaded, in the file that owns fn:
//   EXCH_HOOK(auto_telex, test_auto_TELEX);
#define EXCH_HOOK(name, fn) LEND_HOOK(EXCHHOOK, name, fn)
