// What the direction editors do to the directions in memory, below their
// windows (operator/dirwin.h): creating and deleting a direction, its index
// lists, its own weekly schedule and redirection tables, the special
// directions that follow a type or an index, the record of each change for
// the reserve, and the reserve's replays of those records.
//
// Owned by the configuration room (napr_edit.cpp). The windows call the
// operations after their own checks and messages; the replays (rsv_*) are
// called by the standby room's journal replay, check what they are given,
// show nothing and write no protocol line: 1 applied, 0 refused.
//
// Index lists are replaced by a complete new list before the old one is
// released and shrink in place, so that the routing of other processes
// never sees a list half-made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "tables/directions.h"

// The journal blocks of the index events 40..43.
struct IND_3 {
  uint16_t index;
  t_net net;
  int16_t isBased;
};
struct IND_6 {
  int32_t index;
  t_net net;
  int16_t isBased;
};
inline constexpr std::size_t IND_3_SIZE = 6;
inline constexpr std::size_t IND_6_SIZE = 8;
void ind3_encode(const IND_3& r, uint8_t* out);
void ind3_decode(const uint8_t* in, IND_3& r);
void ind6_encode(const IND_6& r, uint8_t* out);
void ind6_decode(const uint8_t* in, IND_6& r);

// On a main working with a reserve: the change (code, the direction and a
// second value in the record itself, the block of the code's size) goes to
// the reserve journal through CONFHOOK; elsewhere nothing.
void jr_napr(int code, int napr, int value, const void* block);

// The direction of a number, null outside 1 .. MAX_QNAPR-1.
STB_ROUTE* napr_of(int napr);

// A new direction from the configuration members of `from` (its num names
// the slot): its own empty schedule for a type that keeps one, else the
// shared BLT; it enters TB_NAPR and becomes a special direction by its type
// (napr_special_by_type). `full` (the editor) takes every special pointer
// of its type, the replay only its own ones. Null when the pool is short
// (*schedule_failed tells which allocation failed); nothing entered then.
STB_ROUTE* napr_create(const STB_ROUTE& from, bool own_schedule, bool full, bool* schedule_failed);
// The special directions that a direction of its type becomes.
void napr_special_by_type(STB_ROUTE* np, bool full);
// Why a direction may not be deleted: 0 it may; else the message number
// (475 none, 476 lines, 609 a protected type, 477 waiting telegrams) or -3 /
// -6 for a 3- or 6-digit index list. `waiting` the direction's waiting
// telegrams in queue 0.
int napr_del_refusal(const STB_ROUTE* np, uint32_t waiting);
// Deletes a direction (after the checks): the special pointers that name it
// fall back to the protocol direction, everything it owns is released, its
// TB_NAPR entry cleared, and the emergency bypasses and redirections of the
// other directions that name it are cleared.
void napr_remove(int napr);
// Copies the configuration members of src into dst (the replay of the
// parameter editor's block): never the number, network, type, owner,
// state, nor the run-time chain of lines and counters of dst.
void CopyParNapr(STB_ROUTE* dst, const STB_ROUTE* src);

// The direction that holds the index with that network, 0 when none.
int ind3_holder(int32_t index, t_net net);
int ind6_holder(int32_t index, t_net net);
// Adds an index (base first, else last): 1, or 0 when the pool is short
// (the old lists kept).
int ind3_insert(STB_ROUTE* np, int32_t index, t_net net, bool based);
int ind6_insert(STB_ROUTE* np, int32_t index, t_net net, bool based);
// Removes every entry of the index with that network: the number removed.
int ind3_remove(STB_ROUTE* np, int32_t index, t_net net);
int ind6_remove(STB_ROUTE* np, int32_t index, t_net net);
// The special directions that follow a new 6-digit index.
void ind6_specials(STB_ROUTE* np, int32_t index, t_net net);

// The direction's own schedule, made (all days without a working period,
// no index, priorities 0..2) when it uses the shared one; null when the
// pool is short.
SBLOCK_TIME* own_schedule(STB_ROUTE* np);
// Back to the shared schedule when no day has a working period.
void drop_empty_schedule(STB_ROUTE* np);
// The redirection tables, made empty when absent (null: the pool is
// short); released when they hold nothing.
SRED_BY_PRT* red_prt_of(STB_ROUTE* np);
SRED_BY_CTG* red_ctg_of(STB_ROUTE* np);
int is_not_bl_red_prt(const SRED_BY_PRT* r);
int is_not_bl_red_ctg(const SRED_BY_CTG* r);
void drop_empty_red(STB_ROUTE* np);
// Types with tariff coefficients.
int is_enable_trf_d(int type);
// Sets the three coefficients; the object is released (pk_trf null) when
// all three are 100. 0 when the pool is short.
int napr_set_k_trf(STB_ROUTE* np, const int k[3]);

// The heading line of a page printed as a service telegram (page from 1);
// the title is padded with blanks to 15 characters. Its length.
int napr_print_heading(char* out, std::size_t n, const STB_ROUTE* np, int page);
// One day line of the schedule page (day 0 Monday), as shown and printed.
void napr_day_text(int day, const SBLOCK_TIME* b, char* out, std::size_t n);
// Page `page` of the page editor (0 lines, 1 6-digit, 2 3-digit indexes, 3
// schedule; 4..6 the heading alone; 7 nothing) as service telegrams: each
// text is built in a buffer of 4,071 bytes from the pool and handed to
// send, which takes it. An empty list sends nothing. 0 when the pool is
// short (what was built so far has been sent).
int napr_print_page(const STB_ROUTE* np, int page, const std::function<void(char*)>& send);

// The reserve's replays.
int rsv_del_napr(int napr, uint32_t waiting);
int rsv_mfy_par_napr(int napr, const STB_ROUTE* blk);
int rsv_ins_ind3_napr(int napr, const IND_3* b);
int rsv_del_ind3_napr(int napr, const IND_3* b);
int rsv_ins_ind6_napr(int napr, const IND_6* b);
int rsv_del_ind6_napr(int napr, const IND_6* b);
int rsv_mfy_rasp_napr(int napr, int day, const SBL_TIM* t);
int rsv_mfy_red_napr_prt(int napr, const SRED_BY_PRT* r);
int rsv_mfy_red_napr(int napr, const SRED_BY_CTG* r);
int rsv_mfy_obx_napr(int napr, const SAVR_OBX* o);
int rsv_mfy_k_trf(int napr, const int k[3]);
