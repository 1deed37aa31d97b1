// The lines: the operator's lines window (lines.cpp, console window 2), the
// moves of a line between a direction and the reserve with their replays on
// a reserve machine (lineops.cpp), and the answers of emulated lines
// (linewatch.cpp).
//
// A line works only as a member of a direction; a line outside any
// direction is a reserve line (type tln_RS, state S_RS, the idle body).
// Every move restarts the line's process with the body of its new type,
// writes the line's context record, logs what it did in the protocol and,
// on a main working with a reserve, journals the change.
//
// Owned by the configuration room; called by the console process (the
// windows) and the reserve's journal replay. Refusals sound SOUND_ERRS with
// a notice or a numbered message and change nothing. What the moves need of
// the rooms above (the process bodies, the statistics, the journal, the LAN
// binding) is lent in LINEOPS; an empty hook is skipped.
#pragma once

#include <cstdint>

#include "kernel/hooks.h"
#include "kernel/siors.h"
#include "tables/types.h"

struct DESLN;
class STB_ROUTE;

// --- the lines window
// Its detail column: 0 answer-backs, 1 centre counters, 2 sequence numbers.
extern int16_t LINE_TP;
// The next line of the line's direction (its first after its last); the
// line itself without a direction or in S_RS; 0 for a line outside the
// table or a broken chain.
int next_line_dir(int line);
// Draws the window's page with line `first` on its top row (kept inside
// the last page), as PgUp and PgDn do.
void lines_window_page(int first);
// Sends the line's speed to its board and the line's break mode to the line.
void load_baud(int line, DESLN* d);

// --- line-to-direction operations
// Takes the line out of its direction's chain: 1, or 0 when it has no
// direction or is not in the chain.
int line_delete_napr(DESLN* d);
// A line taken out of its chain becomes a reserve line: its process
// restarted with the reserve's body, its descriptor cleared (type tln_RS,
// state S_RS), its context record written.
void line_to_reserve(int line);
// A line just taken out of its chain: the protocol gets a time line, the
// text and the line's counters, the configuration is marked changed and the
// line becomes a reserve line (line_to_reserve).
void line_left_direction(int line, const char* text);
// Appends a line whose snp and ndr name the direction: 1, or 0 when it names
// none, its cash statistics cannot be had, or its section is taken.
int line_include_napr(DESLN* d);
// The default options of a newly attached line, by its type.
void set_dflt_par_line(DESLN* d);
// Copies the line options and the speed; 0 when either is null.
int cpy_sts_line(DESLN* dst, const DESLN* src);
// The operator's moves (with their questions): a line into the reserve, the
// lines window's cursor line into the reserve, a reserve line into a
// direction (1 attached, 0 refused or cancelled), a line replaced by a
// reserve line, a counter of the window's cursor line corrected (kind 0
// reception, 1 transmission, 2 and 3 the sequence numbers).
void line_reserv_l(int line);
void line_reserv();
int line_podkl_rt(int line, STB_ROUTE* dir);
void line_zamena(int line);
void count_zamena_all(int kind);
// The reserve's replays of the two journal events: 1 applied, 0 refused.
int rsv_del_ln_napr(int dir, int line);
int rsv_add_ln_napr(int dir, int line, int sect, int speed);
// 1 when the line is a configured line (0..QLINES-1) of that type.
int isLineOfType(int line, t_tpln type);

// --- emulated lines
// The answer of an emulated line to what the centre sends it.
void test_emul(SIORS* ev, char dir);
// A character for a line: sent, or, on an emulated line, posted back as its
// input (and shown to the line-event hook as received).
void put_perexw(int line, uint8_t c);
// The centre's answer-back for the line, character by character through
// put_perexw: CR, LF, figures, "02 rrrlll/ss", Russian, "ЗУВ", Latin.
void put_perex_auto(int line);

// What the moves need of the rooms above, lent while the program is loaded
// (LINEOPS_HOOK, beside the lending function).
struct LineOpsHooks {
  // Restarts the line's process with the body of the type given (super
  // room).
  int (*restart)(int line, t_tpln type);
  // The direction's statistics record and its lines' headers (stat room).
  int (*dir_stat)(int napr, int line);
  // A configuration event for the reserve: the code, the eight values of
  // the record and the code's block, or null (standby room).
  int (*journal)(uint8_t code, const uint8_t* values, const void* block);
  // Gives back the line's binding to a LAN node (standby room).
  void (*lan_unbind)(int line);
  // The partner line a channel-switch line's process knows, or -1 (office
  // room).
  int (*switch_partner)(int line);
  // 1 when the answer-back (internal form, 20 characters) is one of the
  // two standard forms the exchange reads (telegram room).
  int (*answer_back_standard)(const char* ao);
};
extern LineOpsHooks LINEOPS;
#define LINEOPS_HOOK(name, fn) LEND_HOOK(LINEOPS, name, fn)
