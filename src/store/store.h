// The message store (current archive, routing, schemes). Nobody builds this
// room yet: what other rooms call of it is declared here, with stand-ins in
// src/pending/store.cpp.
#pragma once

#include <cstdint>

// Posts the command event (kind 0x35, code, two argument words) to the
// process of a line; 1 when the input ring took it.
int send_yk(int line, uint8_t code, int16_t a, int16_t b);

// Process body of the long-term archive line.
void AutoDarx();

// Start-up and end of the context file and the current archive.
extern int16_t F_SYS;  // handle of the context file, -1 when not open
int cont_start_0();    // 0 ready, 1 failure, 2 a new file was laid out
int cont_start();      // 0, or 1 when a record cannot be read
int tarx_start();      // 0 ready, 1-5 the kinds of failure
int start_sxem();      // 0 loaded; 1, 2, 3 the kinds of file error
int s_start_find();    // 1 ready, 0 failure
void file_sys_e();     // orderly exit: the normal-exit mark
// Console windows 6 schemes, 13 search, 18 supplement of the archive.
void sxem_inf();
void find_inf();
void add_tarx();

// Writes the line's record of the context file (its counters and state);
// 1, or 0 for a bad line or a failed write.
int cont_flush_line_n(int line);
// The direction that serves a 6-digit index in a network: first by the
// directions' 6-digit lists, then by their centre codes; 0 when none.
int test_6index(int32_t ind, int16_t net);
// Free and taken blocks of the text-block file.
uint32_t inf_free();
uint32_t inf_zan();

// 1 once the current archive exists (the store defines it); 0 until then.
int store_present();

// Supervision run by the clock process: hourly, each minute, every 10 s for
// the queues and the schemes (with the seconds counted), every 3 s for the
// attention to all directions.
void sob_tim_hour();
void sob_tim_min();
void corr_que_time(int16_t seconds);
void prow_schem(int16_t seconds);
void att_all();

// Handles of the store files flushed by the clock (-1 while not open).
extern int16_t F_QUE, F_PASP, F_COMM;

// Telegrams in queue que (0..2) of direction napr at priority prt (0..4).
int32_t c_give_comm(int napr, int que, int prt);

// Counters of the current archive kept by the store.
extern uint32_t UNIC_COMM;  // next unique telegram number
extern uint32_t UNIC_SERV;  // the second counter
extern int16_t SRED;        // telegrams stored since the last productivity reading
// Writes the counters record of the context file and journals it; 1, or 0.
int cont_flush_id();

// Kinds of the attention list entries and the list itself (a chain).
enum t_at_kind : int16_t { at_ROCKET = 0, at_BP = 1, at_KRIPT = 2, at_SX = 3 };
struct S_ATT {
  t_at_kind kind;
  S_ATT* next;
};
extern S_ATT* AT_QUE;
