// The index table's changes made by the console's index window (S_INDEX,
// Q_INDEX of telegram/country.h): an index added in its place by number,
// rewritten, or removed; each change made on a new array put in place of
// the old one whole, so a reader never sees a half-changed table. The row
// as the reserve journal carries it, the journal of each change on a main
// working with a reserve, the reserve's replay, and the table sent as
// service telegrams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

struct t_index;

inline constexpr size_t T_INDEX_SIZE = 26;
void t_index_encode(const t_index& r, uint8_t* out);
void t_index_decode(const uint8_t* in, t_index& r);

// 1 and the row of index (when pos is given) when it is in the table.
int find_num_index(int index, int* pos);
// Adds the row before the first greater index: its row, -1 for an index
// outside 1..999 or one already there, -2 when there is no memory.
int index_add(const t_index& r);
// Removes the row at pos (the last one empties the table): 1, 0 for a row
// outside the table, -2 when there is no memory.
int index_remove(int pos);
// Journals c_AddIndex, c_MfyIndex, c_DelIndex with the row, on a main
// working with a reserve.
void index_journal(int code, const t_index& r);
// The table as pages of at most 4070 characters, each handed to send (which
// takes the buffer); 1, or 0 when there was no memory for a page.
int index_print(const std::function<void(char*)>& send);

// The reserve: each 1 when it changed the table.
int rsv_add_index(const t_index* r);
int rsv_mfy_index(const t_index* r);
int rsv_del_index(const t_index* r);
