// Name tables of the configuration enums and the display tables of the
// line-status screen, with their lookups (names.cpp). All texts are CP866
// and have the fixed widths of their tables (trailing blanks included).
#pragma once

#include <cstdint>

#include "tables/types.h"

extern const char* const T_STAT[Q_STLN];        // state names, 4 characters
extern const uint8_t DISPL_SOST_LINE[Q_STLN];   // status-cell character per state
extern const char* const T_L_TYP[Q_TPLN];       // line type display names, 3 characters
extern const char* const TYP_ABR[Q_TPLN];       // line type codes of the directions file
extern const uint8_t DISPL_TYPE_LINE[Q_TPLN];   // status-cell character per type
extern const uint8_t DISPL_COLOR_REQ[Q_TPLN];   // cell attribute per type
extern const uint8_t DISPL_COLOR_BREACK[Q_TPLN];  // the same while p_break is set
extern const char* const T_HD_TYP[Q_HARD];      // peer kinds, 8 characters
extern const char* const TYP_HD[Q_HARD];        // peer kind codes, 6 characters
extern const char* const text_abr_net[Q_NET];   // network short names, 3 characters
extern const char* const txt_net[Q_NET];        // network display names, 5 characters
extern const char* const text_prt_tlg[5];       // telegram priorities, 7 characters
extern const char* const text_ctg_tlg[9];       // telegram categories, 9 characters

const char* yk_stat(int state);            // out of range: "Нет "
const char* yk_typ(int type);              // out of range: entry 34
const char* yk_t_typ_hd(int h);            // out of range: "......"
const char* yk_t_typ_tlg_prt(int prt);     // out of range: "......."
const char* yk_t_typ_tlg_ctg(int ctg);     // out of range: "........."
t_net find_net(const char* text);          // first 3 characters; none: net_NO
t_tpln find_type(const char* text);        // first 3 characters; none: tln_NULL
t_hard find_hard(const char* text);        // first 6 characters; none: h_null
void get_name_net(int net, char* out);     // display name, or "" out of range
void get_abr_name_net(int net, char* out); // short name, or "" out of range
