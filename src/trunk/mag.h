// The trunk line between two switching centres: the private block of its
// process, the line and logical timers, the state-entry operations, the
// control combinations, the reception loops, the transmission and the
// commands. Everything here acts on the running line (P_LINE) unless a line
// is passed.
//
// One process per tln_MAG line runs proc4() for the whole life of the
// program. The block comes from the kernel's pool, hangs in the
// descriptor's loc_ln and is never freed; only that process touches it.
// Functions return 2 for done and 33 for a failure; reception results are
// the codes of the main loop (1 clear, 5 watchdog, 8 distortion, 16 an item
// for the state reaction, 22 to 25 and 33 protocol errors).
#pragma once

#include <cstddef>
#include <cstdint>

#include "lines/buffer.h"
#include "store/passport.h"
#include "tables/types.h"

// One logical timer: running while state_time is set, qtimer ticks left.
struct S_TIM {
  int16_t state_time;
  int16_t qtimer;
};

// What the line's output carries (type_com).
enum : uint8_t {
  TC_NONE = 0,
  TC_3K1 = 1, TC_3K2 = 2, TC_3K3 = 3, TC_OK = 4, TC_3K5 = 5,
  TC_TLG = 6,       // a telegram
  TC_TLG_STOP = 7,  // a telegram whose output is being stopped
  TC_IDLE = 8,      // nothing; idle after a telegram or combination
  TC_WAIT_OK = 10,  // a priority-0 telegram has gone out; its ОК is awaited
  TC_STOP_UK = 17,  // output being stopped; the combination type_coms follows
  TC_STOP_CALL = 18,  // output being stopped; the answer to a call follows
};

// What reception has just recognised (ZKK).
enum : int16_t { ZK_NONE = 0, ZK_END = 6, ZK_BEGIN = 10, ZK_UK = 13 };

inline constexpr int VVOD_SIZE = 112;
inline constexpr int PORTION = 28;
inline constexpr int TLG_LIMIT = 4000;
inline constexpr int PABBUF_SIZE = 56;

inline constexpr uint16_t LOC_MAG_KIND = 0x474D;  // "MG": the block is a trunk line's

struct t_loclnm {
  S_BUFLIN buffers[2];  // 0 receive, 1 send
  uint8_t NCBNum;
  uint8_t NSect;
  int16_t RNode;
  uint16_t kind;        // LOC_MAG_KIND
  uint8_t yes_RSV;      // 1 on a reserve machine: the line is not called at start
  uint16_t lin_timer;   // the line tick in seconds, 5 or 10
  uint8_t state_1;      // state of the signal recogniser and the combination parser
  uint8_t state_2;      // register of the signal being recognised
  uint8_t state_3;      // register of an "ССС" marker
  uint8_t state_p;      // 10 while a telegram is being received
  uint8_t state_p_1;    // 1: characters outside a telegram are counted
  uint8_t state_BP;     // 3 after a 3К2 has gone out until the 3К3 arrives
  uint8_t state_OK;     // ОК combinations seen since the reception was reset
  uint8_t pr_crpt, count_crpt, kol_crpt;  // cipher sections of a category-1 telegram
  uint8_t pr_repeat;    // the telegram sent goes back marked for repeat
  int16_t l, le, lb, lp, lu;  // character counts of the loops and the parser
  int16_t new_sost;     // a dispatcher's block waits for the end of the output
  int16_t sost;         // ОК combinations sent in a row
  int16_t lcountr;      // length class of the combination being prepared
  uint8_t count_rep;    // repeats of the priority-0 telegram in S_BP1
  int16_t end_pr_crpt;  // the next telegram sent is marked as a repeat
  int16_t l_count;      // characters since the last idle character
  int16_t size;         // characters of the current telegram in the receive area
  int16_t portion;      // characters of the current portion to be written
  int16_t kol_zn;       // characters read by the continuations
  int16_t err;          // 33 after an error reaction
  uint8_t type_com;     // what the output carries (TC_*)
  uint8_t type_coms;    // combination to send once a stopped output has ended
  char* buf;            // the text being sent; owned when pr_free
  uint8_t* vvod;        // where reception stores the current portion
  uint8_t VVOD[VVOD_SIZE];
  char* buftlg;         // the received telegram text (pool)
  char PABBUF[PABBUF_SIZE];  // the control combination being sent
  char* text;           // text of the priority-0 telegram, kept for its repeats
  const char* mess_t;   // the reason kept while an output is being stopped
  t_pascom* pas;        // points to PASRC
  t_pascom* PAS;        // passport of the telegram being sent (pool copy of the store)
  int16_t ZKK;          // ZK_*
  int16_t ZKK_log;      // item for the state reaction: 1..5 a combination, 6 a telegram, 8 idle
  int16_t NCRT, NCTT;   // partner's reception and transmission counters
  int16_t NN, NN1;      // sector copies
  int16_t rep_num_rc;   // partner's transmission counter at the last reception repair
  uint8_t pr_free;      // buf is to be freed
  uint8_t rep_tlg;      // a numbering repair is pending
  uint8_t rep_OK;       // numbering repairs
  uint16_t mag_err, mag_zn;  // distorted and all characters inside a telegram
  uint16_t sektor;      // sector check of the last ОК: 1 right, 3 wrong, 8 copies differ
  uint16_t sxem1, sxem2, reg_DIG, reg_RUS;
  uint32_t tmt_break;   // time of the first clear of the current break, 0 none
  S_TIM tim[9];
  const char* reason;   // reason of the last reception error
  t_pascom PASRC;       // passport of the telegram being received
};
static_assert(offsetof(t_loclnm, NCBNum) == offsetof(loc_dsc, NCBNum));
static_assert(offsetof(t_loclnm, RNode) == offsetof(loc_dsc, RNode));

// The block of a trunk line, null when the line has none.
t_loclnm* mag_loc(int line);
// The running line's block and descriptor.
t_loclnm& LM();

// Process frame and timers (trunk.cpp).
void f0_first();
void init_mag_ln();
void timer_start_ll(int n, int QTIMER);
void timer_end_ll(int n);
int f0_time4l();
void f0_go_BD(const char* t);
void f0_go_CB(const char* t, int pr_count_rep);
void f0_go_err(const char* t, int pr_count_rep);
void f0_go_PB();
void f0_go_state_PB();
void f0_go_state_BP2();
int f0_line_rc(int n);
int f0_line_rc_d();
int f0_line_tr();
int f0_line_rc_BP();
bool f0_state_line(t_stln state);
void restart_line_timer();
// Gives the telegram in PAS back to the store and forgets it.
void back_PAS(int reason);

// Control combinations (combination.cpp).
char* f0_confirm(int line, int con_3K);
int put_fild(int adr, int len, int32_t l, char* buf);
void itoa1(int value, int len, char* str);
int32_t get_fild(const uint8_t* str, int ind, int len);
int cntrl_UK(const uint8_t* buf);
int f0_send_UK(int line, int con_ZK);
int f0_put_rs_u(int line);
void f0_put_UK(int line, int con_ZK);
int f0_get_u(int kol, int n, uint8_t simbl);
void f0_count_zuv();
int f0_state_L(int line, int n, t_pascom* pas);
int f0_osh_OK();
int f0_osh_tr();
int f0_osh_rc();
// The numbering difference a - b of two 4-digit counters, taken modulo
// 10,000 into -4999..5000 (a pair across the 9999 to 0 wrap differs by one).
int cnt_diff(int a, int b);

// Reception (reception.cpp).
// What a reception loop does with an event that is not a character: 0 the
// event was consumed, the loop goes on; a result to return; -1 a character.
int mag_event(int loop, bool in_tlg_count);
int f0_get_com26(int kol, int n, t_pascom* pas);
int f0_get_e(int kol, int n, uint8_t s, t_pascom* pas);
int f0_get_beg(int kol, int n, t_pascom* pas);
int f0_przgl(int kol, int n, t_pascom* pas);
int f0_end_tlg();
int f0_break();
int f0_comm(t_pascom* pas);
void f0_pas(t_pascom* pas, int net, int mag);
int cntrl_num(const uint8_t* buf);
int valid_beg(uint8_t c);
int valid_crpt(uint8_t c);
int valid_z(uint8_t c);
bool valid_gg(uint8_t c);
int valid_ccc(uint8_t c);
int f0_cntrl_cat(const t_pascom* pas);
int f0_cntrl_cat_s(int prt, int ctg);
int f0_poisk2(int dl, const uint8_t* buf1);

// Transmission (transmission.cpp).
void f0_take_tlg();
void f0_comm_com4(t_pascom* pas, const char* text);
char* f0_izm_zgl(const char* text, t_pascom* pas);
int f0_put_rs(int line);
void f0_mod_pas(int line);
int f0_poisk3(int dl, const char* buf1);

// Commands (commands.cpp).
void f0_status(int n);
void f0_rocket();
int f0_count(int ck);
void f0_sbros();
void f0_restart();
int f0_cc(int ctg, int nline);
t_pascom* f0_pas_serv(int prt, int ctg, int ndr, int size, int nline);
int get_n_index_OBT(int ndr);
