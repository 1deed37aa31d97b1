// Common supervisor services shared by the windows, the line processes and
// the store: the disk-table lookups and the drive question (disks.cpp);
// the answer-back check (answerback.cpp); the marks of an unsaved
// configuration and the redraw hooks of the console's windows (marks.cpp);
// the counters of the current archive and the protections against a full
// archive and short memory (tarx.cpp). The input fields and the window rows
// of these services are the console's (console/field.h, console/window.h),
// the tone sequences, the weekday and the clock in seconds the kernel's
// (kernel/timers.h); the operating number of a line and the text entries
// the tables' (tables/strings.h).
//
// Owned by the configuration room. Owns SAVE_CNF and the TR_SOOB_* counters;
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

// Telegrams of the current archive: queue 0, 1, 2 of real directions, and
// queue 1 of direction 0 (telegrams without a direction).
extern uint32_t TR_SOOB_QUE, TR_SOOB_MOD, TR_SOOB_TRAN, TR_SOOB_BAD;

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

// Counters of the current archive.
void tarx_corr_inc(int np, int que);
void tarx_corr_dec(int np, int que);
uint32_t inf_tarx_qs();

// Protections against a full current archive and short memory. They are
// judged whatever the screen shows (the information screen only paints
// them): a shortage orders the lines that take telegrams in into S_BD once
// and sets its flag; the next judgement that finds enough clears the flag.
// The flags belong to the information screen (operator/infoscreen.cpp);
// both judge with them.
extern logical IS_BD_MEM, IS_BD_ARX;
// Orders every configured line of one of the n types into S_BD.
void order_bd(const t_tpln* types, int n);
// 1 when the free shares of the passports and of the text blocks are both
// at least TARX_MIN per cent; called at every count of tarx_corr_inc/dec.
int tarx_protect();
// 1 when the free memory is at least DMEM_MIN KB, or cannot be told; for
// the clock's once-a-second work.
int mem_protect();
// The same judgement of a free size given as inf_mem_t writes it (digits
// grouped by '.'; the digits among its first 20 characters count).
int mem_judge(const char* text);
