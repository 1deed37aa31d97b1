// The duplex office line: the private record of its process, the process
// body with its event pump, 10-second tick and system commands, the
// reception of telegrams and control groups, the header check, and the
// list of telegrams that wait for the office's rocket confirmation.
//
// One process per tln_ODP line runs odp() for the whole life of the
// program; every wait of it goes through get_rs_odp(). The record comes
// from the kernel's pool, hangs in the descriptor's loc_ln and lives as
// long as the process (a restart by the line-state services reuses it).
// Refusals of the office's input are SI messages to the office; nothing is
// stored that the checks refused, and every failure restarts the reception
// with an empty buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lines/buffer.h"
#include "tables/types.h"
#include "telegram/tariff.h"

struct DESLN;
struct SMESS;  // a pending SI message (office/put.h)
struct t_pascom;

// One telegram sent in the rocket mode and not yet confirmed.
struct CONF_R {
  CONF_R* next;   // null ends the list
  uint32_t dcom;  // store slot; 0xFFFFFFFF marks the inline entry empty
  uint16_t count; // the line's outgoing channel number of it
};
inline constexpr uint32_t CNF_EMPTY = 0xFFFFFFFFu;

enum t_state_rcv : int16_t {
  rcv_NO = 0,    // waiting for a start signal
  rcv_ZCZC = 1,  // start signal seen, header being received
  rcv_PRZG = 2,  // header accepted, text being received
  rcv_TXT = 3,   // end signal seen, analysis under way
  rcv_CNF = 4,   // waiting for the office's answer to the cost message
};

enum t_type_tlg : int16_t {
  tlg_NO = 0,
  tlg_SIMPL = 1,  // a service telegram "ССС" of the office
  tlg_KG0 = 2,    // the "ЗЗ" group
  tlg_KG4 = 3,    // a rocket confirmation passed on as a service telegram
  tlg_KGN = 4,    // a control group "КС"
};

// The reception record.
struct t_getop {
  CONF_R no_cnf_r;     // first entry of the unconfirmed list
  int16_t tmt_cnf_r;   // ticks left of the confirmation wait in S_BP1
  uint32_t tmt_break;  // time of the first clear of a run, 0 none
  int16_t n_zn;        // characters in the current reception phase
  int16_t pause;       // ticks without reception progress
  int16_t tmt_state;   // ticks in the current state
  int16_t kfind;       // characters in the search window (at most 6)
  uint8_t find[61];    // the last 6 characters; a control group's text
  int16_t prt, ctg;    // priority 0..4 and category 0..8 of the telegram
  uint16_t index;      // local part of the destination
  uint16_t route;      // destination route, 0xFFFF when none was read
  t_net net;
  int32_t un;          // unique number given to the telegram
  logical yw;          // notice of delivery asked for
  t_type_tlg typ;
  int16_t count;       // the channel number in the header
  int16_t nsx;         // distribution scheme, -1 none
  int16_t nerr;        // distorted characters of the telegram
  int16_t off_cod;     // where the tariff part starts (after the header)
  int16_t off_txt;     // where the text proper starts
  t_tarif trf;
  int16_t N_ret;       // carriage returns of the telegram
};

// The private record of a duplex office line. It begins like every line's
// private block (the buffer windows and the LAN identifiers).
inline constexpr uint16_t LOC_OP_KIND = 0x504F;  // "OP": the record is an office line's
struct t_loc_op {
  S_BUFLIN buffers[2];  // 0 send, 1 receive
  uint8_t NCBNum;
  uint8_t NSect;
  int16_t RNode;
  uint16_t kind;        // LOC_OP_KIND
  logical TRANS;        // a telegram is being sent
  logical MESS;         // SI messages are pending
  logical ISPUT;        // output of the transmitter is queued on the line
  logical stop_rs;      // an output was aborted; tl ticks to wait
  int16_t pause_put;    // ticks counted for the filler
  int16_t ed_size;      // text bytes of the telegram in output still to go
  t_pascom* tr_pas;     // passport of the telegram in output
  int16_t state_put;    // phase of the transmission, 0 idle
  int16_t state_sign;   // phase of the signal output, 0 none
  uint8_t* buf;         // chunk of the telegram in output
  SMESS* beg_m;
  SMESS* end_m;
  int16_t count_mess;
  int16_t tl;           // output watchdog in ticks, 0 off
  int16_t t_put;
  uint16_t fst_rpt;
  int16_t count_rpt;
  int16_t pereboj;      // ticks without a new transmission after an interruption
  int16_t was_pereboj;
  t_state_rcv state_rcv;
  t_getop op;
  logical wasRESERV;    // the program ran as the reserve when the process started
  logical note_put;     // the receipt follows the telegram in output
  char buf_txt[16];     // reason of the last S_BA, for the delayed alarm
};
static_assert(offsetof(t_loc_op, NCBNum) == offsetof(loc_dsc, NCBNum));
static_assert(offsetof(t_loc_op, RNode) == offsetof(loc_dsc, RNode));

// The telephone-taking office (tln_PT) runs the same process on the same
// record, with the members of its phone form after it: the tariff line's
// fields, the addressee, the sender's address and name, the loop's own
// counters and the running sums of the telegrams it priced. Its record
// is marked LOC_PT_KIND; the pump, transmitter, control groups and SI
// messages serve both kinds and take the telephone rules where the record
// is a telephone office's.
inline constexpr uint16_t LOC_PT_KIND = 0x5450;  // "PT"
struct t_list_ptODP {
  int32_t full_cost, nds_cost, nal_cost;  // kopecks
};
struct t_getpt {
  logical isEquel;   // the tariff line's end seen; in the text, its first "=" line taken
  int16_t nprb;      // characters received while a telegram is sent
  int16_t nZ;        // crypt runs seen
  int16_t nzzz;      // length of the current run of "З"/"+" in a crypt text
  logical wt_nnnn;   // the end signal is looked for
  int16_t ack;       // the office's answer to the cost: 1 accepted
  uint8_t lastS;     // the previous character seen by the word delete
  t_list_ptODP list_ptODP;
  char strTlf[8];    // the sender's telephone number, at most 7 digits
  char strDop[4];    // the extra number after "+", at most 3 digits
  char strTim[5];    // the time written in the tariff line, at most 4 digits
  char strTRF[70];   // the marks of the tariff line as rewritten
  char strNTRF[3];   // the two characters that followed "ТР"
  char strADR_PN[70];  // the addressee
  char strADR_AB[70];  // the sender's address
  char strFIO[70];     // the sender's name
};
struct t_loc_pt : t_loc_op {
  t_getpt pt;
};
// The reception states of a telephone office line (in its state_rcv; 0 is
// idle on both kinds of line).
enum t_state_pt : int16_t {
  rcvPT_ZCZC = 0,    // waiting for a start signal
  rcvPT_PRZG = 1,    // header
  rcvPT_TRF = 2,     // tariff line
  rcvPT_ADR_PN = 3,  // addressee
  rcvPT_ADR_AB = 4,  // sender's address
  rcvPT_DP = 5,      // sender's name
  rcvPT_CNF = 6,     // waiting for the office's answer to the cost
  rcvPT_TXT = 7,     // text
  rcvPT_KGN = 8,     // body of a control group
  anl_RCV = 9,       // complete, to be analysed
};
// The record of a telephone office line; null for any other.
t_loc_pt* pt_loc(int line);
inline bool is_pt(const t_loc_op* lop) { return lop && lop->kind == LOC_PT_KIND; }

// One flag for all office lines: the first line to tick tells its office
// that the link is open.
extern int16_t IS_OPEN_OP;
// The signal text queued on top-priority alarms: "@".
extern const char* STR_SIGNAL;

// The record of a line when its private block is an office line's record
// (of the pool, of that size, marked; a telephone office's too); null
// otherwise.
t_loc_op* odp_loc(int line);
// The line-state setter's report of an office line (config/linestate.h):
// 1 when the line's process keeps the report of the new state for later.
int odp_state_report(int line, t_stln state, const char* text, t_stln old);

// The process frame.
void init_loc_op();
void init_loc_pt();
int get_rs_odp();
void op_sys_comm();
void op_ck_status();
void OdpCkSbros();
void OdpCkRestart();

// Reception.
void op_priem();
// The telephone office's reception (pt.cpp): its loop; the restart of
// the reception and the emptying of the phone form; the copies of the
// line just ended into the phone form's texts; whether the window shows c
// and a line end; the office's answer to the cost (0 wait, 1 answered
// with *ack, 2 no answer in 9 characters); the notice mark; the notice
// message and its passport; the analysis that stores the telegram (1) and
// answers the office.
void pt_priem();
void initRCV(t_loc_pt* lp);
void InitSrvStr(t_loc_pt* lp);
void getADR_PN(t_loc_pt* lp);
void getADR_AB(t_loc_pt* lp);
void getFIO(t_loc_pt* lp);
logical prowBegStr(t_getop* op, char c);
logical prowBegAdrPN(t_getop* op);
logical prowBegAdrAB(t_getop* op);
logical prowBegDP(t_getop* op);
int wtCNF_pt(t_getop* op, int16_t* ack);
logical isMessageWithYB(const uint16_t* mas_cod);
t_pascom* form_pas_YB_ptODP();
logical form_mess_YB_ptODP(t_loc_pt* lp, const t_pascom* stored);
int ptODP_anl_comm(t_loc_pt* lp);
void anlTLG(t_loc_pt* lp);
void pt_put_ZCZC();
uint16_t pt_get_count_rc();
uint16_t pt_count_rec_inc();
int odp_anl_comm(t_getop* op);
void op_put_ZCZC();
uint16_t op_get_count_rc();
uint16_t op_count_rec_inc();
void form_fnd(t_getop* op);
logical prow_ZZ_op(t_getop* op);
logical prow_ZCZC_op(t_getop* op);
logical prow_ZZ_ZCZC_op(t_getop* op);
logical prow_HH_op(t_getop* op);
logical prowBegTrfOtm(t_getop* op);
logical isIt_abODP(const DESLN* d);
logical isTarifODP(const DESLN* d);
logical isTarifTLG(const t_getop* op);
int wtCNF(t_getop* op, int* rez);
void edit_wordODP(int line, int BUF_L);
logical get_bracket(const uint8_t* text, const uint8_t** bgn_brk, int* lng_brk);
logical get_address(const uint8_t* text, const uint8_t** bgn_addr, int* lng_addr);
logical CheckServTlgByAddr(int prt, int ctg, const uint8_t* buf);
logical FindWordInAddr(const uint8_t* buf, const uint8_t* word);
void changeZCZC(uint8_t* t);
// The list of telegrams awaiting the office's rocket confirmation.
logical ins_cnf_R(t_loc_op* lop);
logical del_cnf_R(t_loc_op* lop, uint16_t count);
void clr_cnf_R(t_loc_op* lop);
uint16_t get_cur_nocnf_R(const t_loc_op* lop);

// The header check.
int test_prpredz_op(t_getop* op);
// The same on a telephone office line, whose form test_prpredz_op also
// takes there: the mark always from the 30 marks, and after "ССС" one to
// three blanks or figures shifts with at least one figures shift.
int test_prpredz_pt(t_getop* op);
const uint8_t* get_dig_ll(const uint8_t* t, int max_dl, int32_t* zn, uint16_t* dl);
const uint8_t* get_ind(const uint8_t* t, uint16_t* route, uint16_t* index);
logical test_sx(int i);
logical test_yw(int i);
int get_prt(int c);
int get_ctg(int c);
logical chk_status_line(t_getop* op);
