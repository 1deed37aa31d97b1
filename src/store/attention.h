// The attention list: telegrams the operator must keep an eye on (rockets,
// categories 0 and 1, scheme telegrams), each entry with the delivery
// control of its scheme or rocket when it has one. The store adds and
// removes entries; the clock process walks the list every ten seconds
// (prow_schem) to age the delivery controls and drop old entries.
//
// Owned by the store; entries come from the kernel's pool. Nothing here
// waits, so the list is never seen half-changed.
#pragma once

#include <cstdint>

struct S_WORK_SXEM;
struct t_pascom;

enum t_att : int16_t { at_KRIPT = 0, at_ROCKET = 1, at_BP = 2, at_SX = 3, at_NULL = 4 };

struct S_ATTENTION {
  uint32_t dcom;       // slot (the first copy's for a scheme telegram)
  t_att type_att;
  S_WORK_SXEM* swx;    // delivery control, null none
  uint32_t time_creat; // the telegram's reception time
  S_ATTENTION* next;   // towards older entries
  S_ATTENTION* priv;
};

extern S_ATTENTION* AT_QUE;  // the newest entry

void attention_include(const t_pascom* p, S_WORK_SXEM* record);
void attention_delete(const t_pascom* p);
void att_att_del(S_ATTENTION* entry);
void prow_schem(int16_t seconds);
// 1 while the entry is in the list with that delivery control.
int attention_has(const S_ATTENTION* entry, const S_WORK_SXEM* record);
// Entries in the list (tests and the windows).
int attention_count();
