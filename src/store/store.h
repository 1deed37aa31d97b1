// The message store: the current archive (passports, texts, direction
// queues, the context file), routing by destination index, distribution
// schemes and the attention list, and the transactions through which line
// processes and windows hand telegrams in and take them out.
//
// Line processes and windows never touch the store's files or lists: they
// call the transactions below. Every transaction runs inside the process
// that calls it; the storing, re-routing, giving, confirming and returning
// yield to the kernel once at their start, before they change anything, and
// then run to their end without waiting (a scheme expansion yields before
// each copy). Refusals are results (0 / null) with a numbered debug entry
// where the store names one; the line's error byte (arx_error) tells a line
// process what went wrong.
//
// Ownership: a passport handed to c_creat, c_creat_s, c_creat_cpy, c_send_t
// or c_delete_no_fr stays the caller's (the store writes the slot, the
// unique number and the routing results into it). The give operations hand
// out a copy from the kernel's pool; c_destroy, c_back, c_send and c_delete
// free it when they accept it and leave it with the caller when they refuse.
#pragma once

#include <cstdint>
#include <string>

#include "store/attention.h"
#include "store/context.h"
#include "store/passport.h"
#include "store/queues.h"
#include "store/route.h"
#include "store/schemes.h"
#include "tables/types.h"

class STB_ROUTE;

// Counters of the store (kept in the context file).
extern uint32_t IDENT_COMM;  // the slot chosen last
extern uint32_t UNIC_COMM;   // next unique number 1..UNIC_MAX
inline constexpr uint32_t UNIC_MAX = 99999998;
extern uint32_t UNIC_SERV;   // the second counter 1..9999
extern uint32_t IdEVENT;     // order stamp of store changes, never 0
extern int16_t SRED;         // telegrams stored since the last productivity reading

// Telegrams of the current archive: queue 0, 1, 2 of real directions, and
// queue 1 of direction 0 (telegrams without a direction).
extern uint32_t TR_SOOB_QUE, TR_SOOB_MOD, TR_SOOB_TRAN, TR_SOOB_BAD;

// Counters of the current archive (tarx_counts.cpp): every telegram that
// enters or leaves a queue is counted, and each count judges the archive.
void tarx_corr_inc(int np, int que);
void tarx_corr_dec(int np, int que);
uint32_t inf_tarx_qs();

// Protections against a full current archive and short memory. They are
// judged whatever the screen shows (the information screen only paints
// them): a shortage orders the lines that take telegrams in into S_BD once
// and sets its flag; the next judgement that finds enough clears the flag.
// The flags live here (tarx_counts.cpp); the information screen's panels
// judge with them too.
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

// Per-line error bytes (QLINES_TOTAL); arx_error gives 0x1700 + the byte.
extern uint8_t* ARX_ERR;
inline constexpr uint8_t err_NO = 0;

// Settings of the waiting times, by priority 0..4 (seconds).
extern int32_t TIME_WAIT[5];   // waited this long: slow, delivered late
extern int32_t TIME_DELAY[5];  // waited this long: moved to a bypass
extern int16_t TIME_ROCKET;    // an undelivered rocket is given up

// Numbering.
bool isInvalid(uint32_t slot);
void next_ident();
int new_ident();
void next_unic();
uint32_t getNewIdEvent();
uint32_t get_unic_serv();
void arx_clear_err(int line);
void set_arx_err(int line, uint8_t code);
int arx_error(int line);
// 1 on the main machine working with a reserve: the journal is written.
int jr_on();
// The store's files on the disk now, the queue file last (lower ranks
// first); 0, or -1 when a sync failed. What waited for the queue file is
// free afterwards.
int store_sync();
// The durable files' hook (platform/durable.h): a synced queue file frees
// the slots and blocks that waited for it.
void store_synced(int fd);
// Ranks of the store's durable files: the context file, the texts, the
// passports, the queue file.
inline constexpr int RANK_SYS = 0, RANK_COMM = 1, RANK_PASP = 2, RANK_QUE = 3;

// Storing, re-routing, replacing, deleting, lookups.
int c_creat(t_pascom* p, const char* text);
int c_creat_s(t_pascom* p, const char* text);
int c_creat_cpy(t_pascom* p, const char* text);
int c_send(t_pascom* p);
int c_send_t(t_pascom* p, const char* text);
int c_delete(t_pascom* p);
int c_delete_no_fr(t_pascom* p, int with_attention);
int c_destroy_arx(t_pascom* p);
t_pascom* c_give_arx(uint32_t slot);
t_pascom* c_give_direct(int napr);
int find_first(t_pascom* p);
int find_comm_unic(uint32_t unic, char where, uint32_t* slot, int16_t* file, int32_t* offset,
                   char* kind, int32_t* cat_offset);
// The storing core with the end of queue 0 ('E' tail, 'S' head); 1 stored.
int creat_core(t_pascom* p, const char* text, char end);

// Giving, confirming and returning (the running process's line).
t_pascom* c_give();
t_pascom* c_give_n();
t_pascom* c_give_at();
t_pascom* c_give_r();
char* c_give_t(t_pascom* p);
int c_give_d(t_pascom* p);
void clear_comm(uint32_t slot);
int c_destroy(t_pascom* p);
int c_back(t_pascom* p, int reason);
void find_comm(int first, int count, int add_repeat);
int32_t find_comm_n(int number);
int LineIsNotInNapr(int line, int napr);
int32_t give_line(int napr, int own_only);
int tarx_go_STB(t_pascom* p, STB_ROUTE* target);
void recall_trafic(const t_pascom* p);
// The telegram's own country c and its destination's d into the centre's
// counters by priority.
void count_countries(int prt, int c, int d);

// Start-up (the current archive and the schemes) and the store's other
// start-up steps.
// The queue element of a stored telegram as a start rebuilds it from its
// passport and queue record: in no list yet (nom_que 3); its waiting
// time and insertion times are the caller's.
void que_element_from(SQUE& q, const t_pascom& p, const SQUE_D& r);
int tarx_start();  // 0 ready, 2 a file cannot be laid out, 3 memory or files, 4 error bytes
// A line that counts a telegram it took in after storing it (office and
// trunk lines) may have been stopped between the two: when `newest`, the
// newest stored telegram the line took in and counts, carries the numbers
// after the line's counts (the channel number on its cycle and the day's
// count) and the day of `now`, the line's counts are raised to it, so its
// sender's repeat is taken as already received. 1 raised, 0 left (the
// context file is not written). Called by tarx_start for every line.
int rc_raise_after_stop(int line, const t_pascom& newest, uint32_t now);
// Set while the queue or the passport file was laid out at this start (the
// text-block file is then laid out too); 1 once a reserve has begun to copy
// the main machine's archive at this start (through the handles NF_PASP,
// NF_QUE, NF_COMM), so that its replay keeps the place taken then.
extern int16_t PR_ROSP, RsvTarxRestoreFromLan;
extern int16_t NF_PASP, NF_QUE, NF_COMM;
// A file name of the current archive on the main machine's data drive
// (devLANtrx).
std::string GetLANDNameTarx(const char* name);
// The seconds of the span since .. now that fell outside the direction's
// weekly working periods (0 without its own schedule); both times are
// raised to at least 1990 first.
uint32_t skip_BT_in_slow(int napr, uint32_t* now, uint32_t* since);
int start_sxem();  // 0 loaded; 1, 2, 3 the kinds of file error
// The search file and the search slots (store/search.h).
int s_start_find();  // 1 ready, 0 failure
// 1 once the current archive exists.
int store_present();
// Frees every table of the store and clears its state (tests, a new start).
void store_reset();

// Console windows 6 schemes, 13 search, 18 supplement of the archive.
void sxem_inf();
void find_inf();
void add_tarx();

// Supervision run by the clock process: hourly, each minute, every 10 s for
// the queues (with the seconds counted), and every five minutes the check
// of telegrams held by lines for more than 1,199 seconds.
void sob_tim_hour();
void sob_tim_min();
void corr_que_time(int16_t seconds);
void CheckTlgMod();
// 1 when the direction is inside its weekly working period now (or has no
// schedule of its own, or no limited period today).
int prow_bw(int napr);
// 1 for an office direction with its own schedule exactly ten minutes
// before today's period ends (from 23:51 on: tomorrow's, from midnight).
int prow_bw_10(int napr);
// 1 when a line of the direction is in the state.
int is_state_line_in(int napr, t_stln state);
// The direction's state, with its row and its lines redrawn.
void set_state_np(int napr, t_stln state);
// Commands 4 to the direction's lines: into S_BT (unless the direction is
// in S_BT or S_BD), again to those not in S_BT (a direction in S_BT), out
// of S_BT into S_BA (S_BD stays).
void send_status_go_bt(int napr);
void check_status_ln_in_bt(int napr);
void send_status_out_bt(int napr);
// Commands 15 (ten minutes before closing) and 14 (the day changes) to the
// direction's lines.
void send_ck_bt_10(int napr);
void send_ck_new_day_10(int napr);
// The rocket part of the delivery control (the attention list's walk).
void rocket_control(S_ATTENTION* entry, int16_t step);
// A waiting rocket moves on: to a bypass, else (after its time) to the
// service direction STB_SD.
void slow_rocket(uint32_t slot);
// The state reports of a single rocket and of a scheme rocket to the
// processing workplace (flag: the control still runs).
void displ_state_rc(uint32_t slot, int flag);
void displ_state_rocket(const S_WORK_SXEM* record, int flag);

// Handles of the store files flushed by the clock (-1 while not open).
extern int16_t F_QUE, F_PASP, F_COMM;
