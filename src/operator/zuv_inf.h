// The centre information window (console window 0, Ctrl-F1): the first
// window of the console, which ends the start-up; line counts by kind, the
// map of up to 576 lines with the watched line, board cells and the panels
// of the information screen; the operator's centre-wide commands as keys and
// in the command menu (Enter).
#pragma once

#include <cstdint>

#include "kernel/kernel.h"
#include "titlebar/cells.h"

struct SDEFMENU;

// Layout of the line map (window 2) and the refresh period.
inline constexpr int LINE_STR_L = 3;      // first row of the map header
inline constexpr int LINE_STR_S = 11;     // first column
inline constexpr int LINE_Q = 9;          // rows of 64 lines
inline constexpr int16_t COUNT_TIME_INF = 3;  // refresh, 10-second units
inline constexpr int N_PARAMS_CMD = 16;

extern int16_t cur_vob;  // 64-line group of the watched line
extern int16_t cur_lin;  // its position 0..63 in the group
extern logical P_DIAG;   // on-screen driver diagnostics
extern logical PR_SOUND_SW;  // the console's sound switch (F10)
extern logical isPassword;      // the configuration password is set
extern const char* const mNamesCmd[N_PARAMS_CMD];

void zuv_inf();
// Benchmarks: when set, called once the window is painted for the first
// time (the end of the start-up).
extern void (*ZUV_INF_SHOWN)();
void zuv_screen();
void ln_vob();
void inf_line_small();
void inf_pereg_nl();
// Line-number entry: one digit typed in the window.
void inf_digit(char digit);
// The watched-position keys: Home, End, Left, Right, PgUp, PgDn, Up, Down
// (BIOS scan codes).
void inf_move(uint16_t scan);
// The number typed so far (empty when cleared).
const char* inf_entry();

void menuInf();
void InitMenuCmd(SDEFMENU* m);
void ExeCmds(SDEFMENU* m);
void exeCmd(SDEFMENU* m);
void scrCmd(SDEFMENU* m);
void curCmd(SDEFMENU* m, int16_t item);

void rot_state_2(int type, int state, int prio);
void rot_state_1(int type, int prio);
void rot_state(int type, int state, int from);
void rot_state_test();

void SetUnic(struct WN_ts* w);
void SetPassword(SDEFMENU* m);
void DelPassword(SDEFMENU* m);
int GetPriorSrv(SDEFMENU* m);
