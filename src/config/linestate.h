// The one setter of a line's state (set_state_line and its shorthands for
// the running process), with its state-time statistics, the busy alarm of
// circuit-exchange directions, the delayed reports of trunk and office
// lines, and the status cells of the line-status screen.
//
// Owned by the configuration room; called by every line process, the
// windows and the reserve replay. Nothing here fails: out-of-range lines
// are ignored (the painters write a debug entry). The protocol, the title
// bar's cells and the window painters sit below and are called directly;
// the rooms above that listen to a line's state (the statistics, the
// context file, the office lines' own reports) lend their functions in
// LSHOOK.
#pragma once

#include <cstdint>

#include "kernel/hooks.h"
#include "kernel/siors.h"
#include "tables/types.h"

extern int16_t N_STB_BVS;        // directions whose busy alarm is raised
extern int16_t TYPE_INF_SCREEN;  // status screen form: 0 states, else types

void set_state_line(int line, t_stln state, const char* text, logical toProt);
void set_state(t_stln state, logical toProt);
void set_state_inf(t_stln state, const char* text, logical toProt);

// Parts of the setter, callable on their own.
void stat_set_state_ln(int line, t_stln state);
void check_BVS(int line, t_stln state);
// 1 when the tone and the protocol line of the new state are left to later
// (a repeated S_PB/S_CB of a trunk, an office line entering S_BA).
int delay_DNS(int line, t_stln state, const char* text, t_stln old);

// What the setter tells the rooms above it. Each listener is set once, by
// the room that owns the function, while the program is loaded (a static
// registration beside the function: LINESTATE_HOOK below); an empty one is
// not called, and the setter does without it (nothing is written, every
// line type is reported at once).
struct LineStateHooks {
  // A timed state (S_BD, S_BA, S_CB) of a line with statistics began or
  // ended: its day counters are written (stat room: control_stat_line).
  int (*stat_changed)(int line);
  // The line's new state is set: its record of the context file is written
  // (store room: cont_flush_line_n).
  int (*state_set)(int line);
  // A line type whose process reports some states itself, from its own
  // block (office lines: office/odp.cpp): 1 when it keeps the report of
  // the new state (its text) for later, 0 when the setter reports it now.
  int (*report[Q_TPLN])(int line, t_stln state, const char* text, t_stln old);
};
extern LineStateHooks LSHOOK;

// Sets a listener while the program is loaded, in the file that owns fn:
//   LINESTATE_HOOK(state_set, cont_flush_line_n);
//   LINESTATE_HOOK(report[tln_ODP], odp_state_report);
#define LINESTATE_HOOK(name, fn) LEND_HOOK(LSHOOK, name, fn)

void viz_diag(int line);
void inf_line_diag_l(int line);
void inf_line_diag(SIORS* ev, char dir);
void sendALARM();
