// Common supervisor services shared by the windows, the line processes and
// the store: the disk-table lookups and the drive question (disks.cpp);
// the answer-back check (answerback.cpp); the marks of an unsaved
// configuration and the redraw hooks of the console's windows (marks.cpp).
// (The counters of the current archive and the protections against a full
// archive and short memory are the store's: store/store.h.) The input fields and the window rows
// of these services are the console's (console/field.h, console/window.h),
// the tone sequences, the weekday and the clock in seconds the kernel's
// (kernel/timers.h); the operating number of a line and the text entries
// the tables' (tables/strings.h).
//
// Owned by the configuration room. Owns SAVE_CNF;
// reads the answer-back file (F_A_ANSWER) and its cache CashAO
// (tables/directions.h) and the disk table Devices (tables/params.h).
// Nothing here fails loudly: lookups give their "none" value, a refused key
// plays SOUND_ERRS, a failed read gives 0.
#pragma once

#include <cstdint>

#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "tables/types.h"

struct DESLN;
struct WN_ts;

// The configuration has been changed and not yet saved.
extern logical SAVE_CNF;

// Disk table and the drive question.
int test_wint(int16_t number);
char get_name_disc(int16_t number);
int16_t get_number_disc(char letter);
int is_LAN_disc(char letter);
// On a reserve over the LAN, copies a file from the main machine: the same
// path on the drive devLANtrx, a name without a drive letter from the root
// of that drive (the main machine's current directory). true when copied or
// when there is nothing to copy (not such a reserve).
bool reserve_copy(const char* name);
char input_disc_name();

// Answer-back check.
int read_chk_ao(int16_t nl, char* ao);
int check_ao(int16_t nl, const char* ao);

// Marks of an unsaved configuration.
void start_conf();
void end_conf();

// Redraw hooks of the console's windows; each draws only while its window
// is the open one.
void line_displ();
void line_displ_count();
void line_displ_auto();
void control_rkn();
void control_auto();
void control_att();
void napr_line_dd(int np);
