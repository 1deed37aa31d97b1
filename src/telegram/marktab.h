// The telegraph marks table's changes (TABCOD, KOL_COD): a mark added at
// the end, rewritten in place, or removed with every later mark moving up
// one place; each change journaled for the reserve on a main that works
// with one, and the reserve's replay of the same changes. A mark bound by
// its place (a known mark, a tariff region's mark: `del` set) is never
// removed, and neither is a mark before one.
#pragma once

#include <cstddef>
#include <cstdint>

struct tab_cod;

// The record as the journal carries it (238 bytes, little-endian).
inline constexpr size_t TAB_COD_SIZE = 238;
void tab_cod_encode(const tab_cod& c, uint8_t* out);
void tab_cod_decode(const uint8_t* in, tab_cod& c);

// The place of the mark with code cod, -1 when none.
int find_mark(const char* cod);
// A mark with code cod at the end (priority П, category -): its place, or
// -1 when the table is full or the code is taken.
int mark_add(const char* cod);
// 1 when the mark at pos and every mark after it may be removed.
int mark_removable(int pos);
// Removes the mark at pos; 1, or 0 when it may not be removed.
int mark_delete(int pos);
// Journals a change (c_AddMrk, c_MfyMrk, c_DelMrk) with the mark's place
// and its record, on a main working with a reserve.
void mark_journal(int code, int pos, const tab_cod& rec);

// The reserve: the journaled changes, each 1 when it changed the table.
// A rewritten mark is found by its place (its code may be the one that
// changed); a removed mark by its place and its code.
int rsv_add_mrk(const tab_cod* rec);
int rsv_mfy_mrk(int pos, const tab_cod* rec);
int rsv_del_mrk(int pos, const tab_cod* rec);
