// The remote indexing workstation line: a teleprinter position where an
// operator reads the address of a telegram routing could not place and
// types back its destination index.
//
// One process per tln_BIT line runs wrmit() for the whole run; every wait
// of it goes through get_rs_wind() (wrmit.cpp: the record, the pump, the
// 10-second tick, the system commands). The line takes the telegrams of its
// direction one at a time and sends the workstation a block with the
// telegram's address part (wrmitdns.cpp); the operator's answer "99" and an
// index puts the index into the passport and hands the telegram back to
// routing (wrmitrcv.cpp); the state of the link and the errors in what the
// workstation sent are told with numbered SI messages (wrmitsi.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "lines/buffer.h"
#include "office/odp.h"  // t_state_rcv, t_type_tlg
#include "tables/types.h"

class STB_ROUTE;
struct SMESS;
struct t_pascom;

// Phase of the block exchange.
enum phase_io : int16_t {
  wt_DNS = 0,    // no block out
  prep_DNS = 1,  // a block is prepared or being sent
  wt_KG = 2,     // the block was sent; the workstation's answer is awaited
};

// What output is queued on the line.
enum type_isput : int16_t {
  snd_NO = 0,
  snd_DNS = 1,  // the block
  snd_SI = 2,   // an SI message
};

// The reception record. Of t_state_rcv only rcv_NO and rcv_ZCZC and of
// t_type_tlg only tlg_NO, tlg_KG0 and tlg_KGN are used here.
struct t_get_wrmit {
  uint32_t tmt_break;  // time of the first clear of a run, 0 none
  int16_t n_zn;        // characters in the current reception phase
  int16_t pause;       // ticks since the last character of a message
  int16_t tmt_state;   // ticks in the current state (S_BAsn)
  int16_t n_rpt;       // cleared with the reception
  int16_t nprb;        // characters received while the block went out
  int16_t kfind;       // characters in the search window, at most 64
  uint8_t find[65];    // the last characters received, closed by 0
  uint16_t index;      // local index of the answer, 0xFFFF none
  uint16_t route;      // route of the answer, 0xFFFF none
  t_net net;           // network of the answer
  t_type_tlg typ;
};

inline constexpr uint16_t LOC_WRMIT_KIND = 0x5257;  // "WR": the record is a workstation line's
inline constexpr int WRMIT_FIND = 64;               // the search window's size
inline constexpr int WRMIT_MAX_ADDR = 120;          // the address part's cut in a block
inline constexpr int WRMIT_DNS_TICKS = 36;          // 6 minutes for an answer

// The private record of a workstation line. It begins like every line's
// private block (the buffer windows and the LAN identifiers).
struct t_loc_wrmit {
  S_BUFLIN buffers[2];
  uint8_t NCBNum;
  uint8_t NSect;
  int16_t RNode;
  uint16_t kind;          // LOC_WRMIT_KIND
  phase_io DNS;
  logical SI;             // the SI message list is not empty
  type_isput ISPUT;
  logical stop_rs;        // an output was aborted; tl ticks to wait
  int16_t state_put;      // 1 from the queuing of the block until its output is done
  int16_t tmt_DNS;        // ticks in S_BIT since the block was queued, sent or answered
  int16_t n_rpt;          // repeats of the current block, 0..2
  t_pascom* tr_pas;       // the telegram being indexed (the store's heap copy)
  char* buf;              // the block's text (pool id 221)
  uint16_t lbuf;          // size of the block's allocation
  t_net net_i;            // network found in the telegram's own header
  uint16_t index_i;       // local index found there, 0xFFFF none
  uint16_t route_i;       // route found there, 0xFFFF none
  SMESS* beg_m;
  SMESS* end_m;
  int16_t count_mess;     // SI messages queued and not yet started
  int16_t tl;             // output watchdog in ticks, 0 off
  int16_t t_put;          // watchdog value for the block
  t_state_rcv state_rcv;
  t_get_wrmit op;
  logical ALL_TEXT;       // the workstation asked for the whole text
};
static_assert(offsetof(t_loc_wrmit, NCBNum) == offsetof(loc_dsc, NCBNum));
static_assert(offsetof(t_loc_wrmit, RNode) == offsetof(loc_dsc, RNode));

// One flag for all workstation lines: the first line to tick tells its
// workstation that the link is open.
extern int16_t IS_OPEN_WRMIT;

// The record of a line when its private block is a workstation line's
// record (of the pool, of that size, marked); null otherwise.
t_loc_wrmit* wrmit_loc(int line);

// The process frame (wrmit.cpp); all on the running line.
void init_loc_wind();
int get_rs_wind();
void wrmit_sys_comm();
void wrmit_ck_status();

// The block (wrmitdns.cpp).
int init_put_DNS();
int cont_put_DNS();
void repeatDNS(t_loc_wrmit* lop);
void insert_rpt(t_loc_wrmit* lop);
void back_DNS(t_loc_wrmit* lop);
void ind_to_RM(t_loc_wrmit* lop, const STB_ROUTE* stb);
logical get_net_index_i(t_loc_wrmit* lop, const uint8_t* text);
logical form_buf_DNS(t_loc_wrmit* lop, const uint8_t* bgn_addr, int lng_addr);
const uint8_t* findZCZCwrmit(const uint8_t* txt);
const uint8_t* findNNNNwrmit(const uint8_t* txt);
const uint8_t* until_digit(const uint8_t* t, int interval);

// The answers (wrmitrcv.cpp).
void wind_priem();
void clearRCV(t_loc_wrmit* lop);
void writeZCZC(t_loc_wrmit* lop);
void obr_KG0_WRMIT();
void obr_KGN_WRMIT(t_get_wrmit* op);
int test_input_KGN(t_get_wrmit* op);
logical get_net_route(t_get_wrmit* op, const uint8_t* t);
logical is_indexing_to_WRMIT(int32_t ind, t_net net, const STB_ROUTE* stb);
void indexing(t_loc_wrmit* lop);

// The SI messages (wrmitsi.cpp).
void form_SI_PMIT(int type, int a, int b);
int init_put_SI(int num, const char* text);
int put_next_SI(t_loc_wrmit* lop);
void refreshCounts(t_loc_wrmit* lop);
// Gives back the SI messages a record holds (a process started anew).
void free_SI_PMIT(t_loc_wrmit* lop);
