// The subscribers of the circuit exchange and the way each one pays: the
// table loaded from the subscriber file at start-up (abon_st), kept sorted
// by number by every insertion (a file is loaded in its own order), the
// look-ups the exchange and the tariffing ask, the writer the configuration
// save calls (save_abon), the window's operations and the reserve's
// replays of them (journal events 30-32, each with the 8-byte record).
//
// The table lives for the run and changes only through the subscribers
// window (console window 14, operator/abonwin.cpp) on a main or through
// the replays on a reserve; changes stay in memory until the configuration
// is saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "kernel/kernel.h"

// Payer type of a subscriber: commercial, budget, free of charge, or not
// listed (only returned, never stored).
enum t_abon_type : int { hozr = 0, bidg = 1, bespl = 2, anull = 3 };

struct t_abon {
  int32_t number;    // 1..999999, unique in the table
  t_abon_type type;  // hozr, bidg or bespl
  logical isExpTrf;  // priced by tariff codes
};
// The journal's block: number (32 bits), type and flag (16 bits each).
inline constexpr std::size_t T_ABON_SIZE = 8;
void abon_encode(const t_abon& a, uint8_t* out);
void abon_decode(const uint8_t* in, t_abon& a);

extern t_abon* S_ABON;  // null when there are none
extern int32_t Q_ABON;
// The window's page (index of the first subscriber shown) and cursor cell
// (0..118), which the replays move to the changed record.
extern int32_t AB_BEG_PAGE;
extern int16_t AB_CUR_SCR;
inline constexpr int AB_PAGE = 119;  // 17 rows of 7 cells

// Start-up loader of the subscriber file; every fault ends the program with
// its message (89 not opened, 90 no memory, the file shorter on the second read).
int abon_st();
// Type of that subscriber, anull when there is none.
t_abon_type get_abon_type(int32_t number);
// Its tariff-codes flag, FALSE when there is none.
logical isAbonExpTrf(int32_t number);
// 1 and the index when the number is in the table, else 0.
int find_num_abon(int32_t number, int32_t* index);
// Rewrites the subscriber file from the table (written beside the old one
// and renamed over it): 1, or 0 when it could not be written (the old file
// stays). On a main working with a reserve the write is journalled.
int save_abon();

// The letters of the file and the window: 'Х', 'Б' or '0' by type; the
// type of a file letter (any other than 'Х' and 'Б' is bespl); 1 for a
// tariff letter that means "tariffed" (Latin 'T' or Cyrillic 'Т').
char abon_type_letter(t_abon_type t);
t_abon_type abon_type_of(uint8_t letter);
int abon_trf_letter(uint8_t letter);

// The window's changes: each journals its event on a main working with a
// reserve. Insertion places the record before the first of greater number
// (or at the end): its index, or -1 when the pool is short (no change).
// Deletion: 1, or 0 when the pool is short. Modification replaces the
// record of index at in place.
int32_t abon_insert(const t_abon& a);
int abon_delete(int32_t at);
void abon_modify(int32_t at, const t_abon& a);
// The list as service telegrams of at most 4,070 characters: each begins
// with its heading (the total and its page from 1), three entries a line;
// each text is built in a buffer of 4,071 bytes from the pool and handed to
// send, which takes it. An empty table sends nothing. 0 when the pool is
// short (what was built so far has been sent).
int abon_print(const std::function<void(char*)>& send);
// Moves the window's page and cursor to the record of index at.
void abon_show_at(int32_t at);

// The reserve's replays of events 30 insert, 31 modify and 32 delete: 1
// applied, 0 refused (a number of 0 or less, one already present for an
// insertion, one not present for the others, a short pool).
int rsv_insert_ab(const t_abon* a);
int rsv_modify_ab(const t_abon* a);
int rsv_delete_ab(const t_abon* a);
