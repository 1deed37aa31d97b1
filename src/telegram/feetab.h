// The money tables' and the tariff regions' changes made by the console's
// fee, tariff and region windows: the records as the reserve journal
// carries them, the journal of each change on a main that works with a
// reserve, and the reserve's replay of the same changes.
//
// Every fee and tariff table holds one row of three payer classes per
// tariff region. A region added at the end starts with empty rows; a region
// removed takes its rows with it and the later regions' rows move up, so no
// region ever prices with another's rates. A region's mark is bound to it
// (`del` set) while the region holds it.
#pragma once

#include <cstddef>
#include <cstdint>

struct tab_cost;
struct tab_cat_new;
struct tab_inter;
struct tab_i_cost;
struct tab_cnt_tarif;
struct tab_cod;

// The journal's blocks (little-endian), one encode/decode pair each.
inline constexpr size_t TAB_COST_SIZE = 720;
inline constexpr size_t TAB_CAT_NEW_SIZE = 180;
inline constexpr size_t TAB_INTER_SIZE = 72;
inline constexpr size_t TAB_I_COST_SIZE = 12;
inline constexpr size_t TAB_CNT_TARIF_SIZE = 50;
void tab_cost_encode(const tab_cost& t, uint8_t* out);
void tab_cost_decode(const uint8_t* in, tab_cost& t);
void tab_cat_new_encode(const tab_cat_new& t, uint8_t* out);
void tab_cat_new_decode(const uint8_t* in, tab_cat_new& t);
void tab_inter_encode(const tab_inter& t, uint8_t* out);
void tab_inter_decode(const uint8_t* in, tab_inter& t);
void tab_i_cost_encode(const tab_i_cost& t, uint8_t* out);
void tab_i_cost_decode(const uint8_t* in, tab_i_cost& t);
void tab_cnt_tarif_encode(const tab_cnt_tarif& t, uint8_t* out);
void tab_cnt_tarif_decode(const uint8_t* in, tab_cnt_tarif& t);

// Journals a change of a money table on a main working with a reserve:
// c_MfyCost, c_MfyNDS, c_MfyNalSP (TABCOST), c_MfyMinTrfLtr (TAB_CATNEW),
// c_MfyIKwit (TAB_ICOST) with the whole table; c_MfyTrf with the mark's
// place and record; c_MfyITrf with the international mark, the zone and
// the mark's rates.
void fee_journal(int code);
void fee_journal_mark(int pos);
void fee_journal_inter(int mark, int zone);
// c_MfyCntTrf, c_InsCntTrf, c_DelCntTrf with the region's row and record.
void region_journal(int code, int row, const tab_cnt_tarif& rec);

// The regions (S_TARIF, Q_TARIF).
// The region whose mark is cod (1 .. Q_TARIF-1), -1 when none.
int region_of_mark(const char* cod);
// The region listing country n, -1 when none.
int region_of_country(int n);
// A region named name with the mark at pos appended: its rate rows
// cleared, the mark bound (`del`) with cash desk 0; the new row, or -1 when
// the table is full or the mark does not exist.
int region_append(const char* name, int pos);
// Removes region row (not 0): every rate table's later rows move up, the
// freed last row cleared, the mark given up; 1, or 0 when not removable.
int region_remove(int row);
// Gives region row (not 0) the mark at pos: the binding moves from the old
// mark to the new one at once; 1, or 0 when refused.
int region_set_mark(int row, int pos);
// Country n appended to / removed from region row's list; 1 when changed.
int region_add_country(int row, int n);
int region_remove_country(int row, int n);

// The reserve: each 1 when it applied the block.
int rsv_mfy_cost(const tab_cost* t);
int rsv_mfy_ltr(const tab_cat_new* t);
int rsv_mfy_trf(int pos, const tab_cod* rec);
int rsv_mfy_i_trf(int mark, const tab_inter* t);
int rsv_mfy_i_cost(const tab_i_cost* t);
int rsv_mfy_tab_cnt_tarif(int code, int row, const tab_cnt_tarif* t);
