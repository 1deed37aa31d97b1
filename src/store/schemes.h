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

#include <cstddef>
#include <cstdint>
#include <functional>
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

// ---------------------------------------------------------------- the schemes file (sxemfile.cpp)
//
// The text file NAME_SXEM (CP866, CR LF): "%03d" the table's size Q_SXEM
// (1..999), then per scheme "S%03d", one "I%c%06ld %02d %01d" per member
// (network 'A' or 'O', index, copies, header type) and "E". Loaded at
// start-up (start_sxem in store/store.h), written by the schemes window, by
// the configuration save and on the reserve when the main wrote it.

inline constexpr int SXEM_MEMBERS = 1000;  // the most members of one scheme, read or edited

// Scheme n of the table (null outside 0..Q_SXEM-1 or for an empty slot),
// whatever the ZUV_R mode.
S_SXEM* sxem_table(int n);
// Removes the file and writes it anew with only the count line: 1, or 0.
int rosp_sxem(int count);
// Rewrites the file from the table (written beside the old one and renamed
// over it): 1, or 0 when it could not be written (the old file stays). On
// a main working with a reserve the write is journalled.
int save_sxem();

// The changes of the schemes window; each journals its event on a main
// working with a reserve (the position of a member in the event's value).
// A new empty scheme of number n (1..Q_SXEM-1, free): the scheme, or null.
S_SXEM* sxem_create(int n);
// Frees scheme n and its members: 1, or 0 when there is none.
int sxem_delete(int n);
// Inserts the member before the first of equal or greater index: its
// position, or -1 when the scheme is full or the pool is short.
int sxem_insert_member(S_SXEM* s, const S_SXIND& m);
// Overwrites the member at position at, which keeps its place: 1 / 0.
int sxem_modify_member(S_SXEM* s, int at, const S_SXIND& m);
// Removes the member at position at, the rest closing up: 1 / 0.
int sxem_remove_member(S_SXEM* s, int at);
// The position of a member with that index and network other than the
// position except, or -1.
int sxem_find_member(const S_SXEM* s, uint32_t ind, t_net net, int except = -1);

// The scheme as service telegrams of at most 4,070 characters, each handed
// to send (which takes it): 0 when there is no such scheme, it has no
// members, or the pool was short (what was built so far has been sent).
int sxem_print_text(int n, const std::function<void(char*)>& send);
// The numbers of the schemes holding the index in that network, as one
// service telegram of at most 4,095 characters handed to send; 0 when no
// scheme holds it (nothing is sent) or the pool was short.
int sxem_list_text(uint32_t ind, t_net net, const std::function<void(char*)>& send);
// 1 when some scheme holds the index in that network.
int sxem_holds(uint32_t ind, t_net net);

// The reserve's replays of the window's events 33-37: 1 applied, 0 refused
// (a number outside 1..Q_SXEM-1, a missing scheme or member, a short pool,
// or a member at the position that is not the one the main removed).
int rsv_insert_sxm(const S_SXEM* s);
int rsv_delete_sxm(const S_SXEM* s);
int rsv_add_ind_sxm(int n, const S_SXIND* m);
int rsv_mfy_ind_sxm(int n, int at, const S_SXIND* m);
int rsv_del_ind_sxm(int n, int at, const S_SXIND* m);
