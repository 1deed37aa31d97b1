// What the clock process, the information screen and the centre information
// window use of the message store, which nobody builds yet. Stand-ins:
// src/pending/store_for_operator.cpp. Until the store exists the stand-ins
// report it absent (store_present 0): the panels then show no figures and
// the store's commands say that they are not available.
#pragma once

#include <cstdint>

struct SQUE;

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

// Records in the current long-term archive file (long-term archive room).
extern uint32_t TR_SOOB_ARX;
