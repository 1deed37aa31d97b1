// Distribution schemes at run time: the table of schemes TB_SXEM (loaded by
// the schemes file's reader), the delivery-control record S_WORK_SXEM that
// follows the copies of a scheme telegram or one rocket, the expansion of a
// scheme telegram into one copy per member inside c_creat, and the reports
// to the processing workplace.
//
// Owned by the store. Work records come from the kernel's pool and are
// freed only by destroy_sxem, which first unhooks them from every copy that
// still points to them. Nothing here waits except the storing of each copy.
#pragma once

#include <cstdint>
#include <string>

#include "tables/types.h"

struct t_pascom;

// One member of a scheme.
struct S_SXIND {
  uint32_t ind;     // 6-digit index route x 1000 + index
  uint8_t q_copy;   // copies 1..99 (7 bits)
  uint8_t typ_hdr;  // header type 0 / 1 (1 bit)
  t_net net;
};

// One scheme.
struct S_SXEM {
  int16_t n_por;     // scheme number
  int16_t k_member;  // members, at most 1000
  S_SXIND* ind;      // k_member members in ascending index order, null none
};

// Delivery control of one scheme telegram or one rocket.
struct S_WORK_SXEM {
  uint32_t unic;       // unique number of the first copy, 0 for a rocket
  int16_t nom;         // scheme number, 0 for a rocket
  int16_t prt;
  uint32_t tim_creat;
  int32_t k_member;    // copies expected
  uint32_t* member;    // k_member + 1: the slot of each copy (NO_SLOT not stored), then 0
  int16_t time_live;   // seconds of control elapsed
};

extern S_SXEM** TB_SXEM;  // Q_SXEM entries, null none
extern int16_t Q_SXEM;    // table size; schemes 1..Q_SXEM-1
extern S_SXEM test_sxem;  // the scheme of the ZUV_R mode

S_SXEM* find_sxem(int n);
S_SXEM* sx_valid(int n);
int sxem_k_member(const S_SXEM* s);
int sxem_size(const S_SXEM* s);
S_WORK_SXEM* creat_sxem(const S_SXEM* s);
S_WORK_SXEM* creat_rocket(uint32_t slot);
int destroy_sxem(S_WORK_SXEM* w);
int test_sx_end(const t_pascom* p);
void print_sxem_start(const S_WORK_SXEM* w);
void print_sxem_end(const S_WORK_SXEM* w);
void print_invalid_sxem(const S_WORK_SXEM* w);
// Appends the report line of one copy (its index and network, whether it
// waits, is being given or was given and on which line) to text; with flag
// set a certified rocket copy gives no line.
void inf_rocket(uint32_t slot, int32_t ind6, t_net net, std::string& text, int flag);
// 1 when the passport is a scheme telegram that is to be expanded.
int is_sxem_tlg(const t_pascom* p);
// Stores the copies of a scheme telegram (c_creat); 1 when the first copy
// was stored. *record gets the work record.
int sxem_expand(t_pascom* p, const char* text, S_WORK_SXEM** record);
