// The directions window (console window 3, route_inf in config/windows.h)
// and the editors it opens: the parameter editor of a direction
// (dirparam.cpp), the page editor with its lines, indexes, schedule,
// redirections, emergency bypasses and tariff coefficients (dirpages.cpp).
//
// Owns the window's state (dirwin.cpp) and START_QUE, the direction handed
// to the queue window when the window is left. Everything runs in the
// console process and waits for keys in the kernel; each accepted change
// marks the configuration changed, goes to the protocol where the editor
// writes one, and is journalled for the reserve (config/napr_edit.h, whose
// operations do the changes in memory). Refused keys and values play
// SOUND_ERRS and change nothing.
#pragma once

#include <cstdint>

#include "tables/directions.h"

struct WN_ts;

extern int16_t START_QUE;

// The page editor of a direction (Enter on the list).
void napr_red(STB_ROUTE* np);
// The parameter editor: a record, or null for a new direction, in window w
// (cleared and shown unless it is wn[2], the page window).
void InpParRoute(STB_ROUTE* np, WN_ts* w);
// The parameter list of a record shown read-only in the page window.
void ScrParamRoute(STB_ROUTE* np, WN_ts* w);

// Shared inputs of the editors, in attribute 31 at column x of row y.
// The index entry: six digits and the network letter; 1 on Esc (the value
// kept), else 0 with *value the index (-1 for 000000) and *net.
int index_entry(WN_ts* w, int x, int y, int32_t* value, t_net* net);
// A direction number in 3 digits: 1 on Esc; else 0 with *np the number, 0
// for one outside the table or without a direction ("XXX" shown).
int get_obx_npr(int y, int x, int16_t* np, WN_ts* w);
// Five mask digits, priority 0 first; Esc keeps the old mask.
void get_msk_obx(WN_ts* w, int x, int y, uint8_t* mask);
// "КС" or "АТ" of a network (Cyrillic), and "KC" / "AT" (Latin).
const char* net_kc_at(t_net net);
const char* net_kc_at_lat(t_net net);
// The error tone.
void dir_refuse();
// The next key of the console process (KB_SCAN, KB_COD); false when the
// program is ending.
bool dir_next_key();
// Shows a help file of the help directory in window 4 until Esc.
void dir_help(const char* name);

// --- the list filters (dirfilter.cpp)
enum tmpl_napr : int16_t { tn_NULL, tn_APK, tn_ODP, tn_RM, tn_MAG, tn_KMG, tn_SRV, tn_QUE, Q_TMPL_NAPR };
// The filter of the list (kept between openings) and the filters' names,
// 19 characters each.
extern int16_t TemplateNapr;
extern const char* const tname_tmpl_napr[Q_TMPL_NAPR];
// F3: the filter chosen on the window's title row (Esc: all directions); 1.
int16_t GetTmplNapr();
// 1 when direction napr (1..MAX_QNAPR-1) exists and passes the filter; 0
// also for a filter outside the kinds.
int16_t IsOKCheckTmpl(int napr, int filter);
// The test of each kind on a record (0 for null): office directions of the
// KC network (ГОС, ОДП), work places, KC trunks, KK directions, service
// directions (by type or by the service flag), directions with telegrams
// waiting to be sent.
int CheckTmplAPK(const STB_ROUTE* np);
int CheckTmplODP(const STB_ROUTE* np);
int CheckTmplRM(const STB_ROUTE* np);
int CheckTmplMAG(const STB_ROUTE* np);
int CheckTmplKMG(const STB_ROUTE* np);
int CheckTmplSRV(const STB_ROUTE* np);
int CheckTmplQUE(const STB_ROUTE* np);

// The list's whole redraw and its scroll by one page (PgDn), as the keys
// of the window do them (for the benchmark of the window).
void napr_screen();
void napr_page_down();
