// The one setter of a line's state (set_state_line and its shorthands for
// the running process), with its state-time statistics, the busy alarm of
// circuit-exchange directions, the delayed reports of trunk and office
// lines, and the status cells of the line-status screen.
//
// Owned by the configuration room; called by every line process, the
// windows and the reserve replay. Nothing here fails: out-of-range lines
// are ignored (the painters write a debug entry).
#pragma once

#include <cstdint>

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

void viz_diag(int line);
void inf_line_diag_l(int line);
void inf_line_diag(SIORS* ev, char dir);
void sendALARM();
