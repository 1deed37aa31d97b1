// The direction queues of the current archive: one queue element SQUE per
// slot (table QUE), one catalogue SCAT per direction (table CAT) with the
// heads, tails and counts of its lists (queue 0 waiting, 1 given to a line,
// 2 sent and kept; five priorities, queue 2 only priority 0), the queue file
// of 28-byte records SQUE_D that keeps the order across a restart, and the
// moves of telegrams from one direction to another.
//
// Owned by the store. The list operations never wait, so another process
// never sees a list half-linked; que_copy_prt yields between telegrams and
// takes the next slot again after each yield. Invalid arguments give 0 and
// change nothing; a failed write of the queue file shows only in the result.
#pragma once

#include <cstdint>

#include "tables/types.h"

struct S_WORK_SXEM;
struct t_pascom;

inline constexpr uint32_t NO_SLOT = 0xFFFFFFFFu;  // end of a list, "none"

// The queue element of one slot.
struct SQUE {
  uint32_t next;        // next slot towards the tail, NO_SLOT none
  uint32_t priv;        // previous slot towards the head, NO_SLOT none
  int16_t nom_napr;     // direction; -1 marks a free slot
  char* text_mem;       // text loaded by c_give_t, null none
  uint32_t text_bl;     // first text block, INF_END none
  int32_t time_que;     // seconds waited in its queues
  uint32_t l_time;      // last insertion (ZUV_TIME_FLOOR once unlinked)
  int16_t count_tr, line_tr;  // transmission number and line
  int16_t count_rc, line_rc;  // reception number and line
  int16_t line;         // line it is bound to, -1 any
  uint32_t time_tr, time_rc;
  uint32_t unic;
  S_WORK_SXEM* sxem;    // delivery control of a scheme or rocket, null none
  // Bit word.
  uint8_t nom_que;      // 0 waiting, 1 given, 2 sent, 3 free
  uint8_t nom_prt;      // priority 0..4; 7 freed by deletion, 3 unused
  uint8_t kpow;         // returns since the last move (4 bits)
  uint8_t pr_slow, pr_arx, pr_zav_rr, disable_obx;
  uint16_t pr_opl;      // 1 when paid
  int32_t dann_pod;
  int16_t type;         // the passport's type_tlg
  char kas_num[15], kas_num1[15];
  uint32_t m_time;      // last insertion into queue 1
  uint32_t lastEvent;
  uint8_t REZ[28];
  uint32_t ord;         // the ordinal last written to the queue file (memory only)
};

// The catalogue of one direction: list q x 5 + p.
struct SCAT {
  uint32_t COMM[15];   // heads
  uint32_t COMME[15];  // tails
  uint32_t KCOMM[15];  // counts
};

// The record of a slot in the queue file.
struct SQUE_D {
  uint32_t lastEvent;
  int16_t nom_napr;    // -1 or 0: free
  int32_t time_que;
  uint32_t l_time;
  uint32_t text_bl;
  uint32_t unic;
  uint32_t count;      // ordinal of the slot in its queue
  uint8_t nom_que, nom_prt, pr_slow, pr_arx, pr_zav_rr;
};

extern SQUE* QUE;  // EMK_TARX elements
extern SCAT* CAT;  // MAX_QNAPR catalogues

int que_start();
SQUE* que_yk(uint32_t slot);
SCAT* cat_yk(int napr);
int que_ins(uint32_t slot, int napr, int que, int prt);
int que_ins_s(uint32_t slot, int napr, int que, int prt);
int que_del(uint32_t slot);
int que_relink(uint32_t left, uint32_t right, int napr, int que, int prt);
// The ordinal for an insertion at the head ('S') or the tail of queue 0 or
// 2 of a direction; a counter about to leave its 16-bit range first numbers
// the direction's queue afresh in its order.
uint32_t get_ord_count(int napr, int que, char end);
int write_que(uint32_t slot, uint32_t count);
int write_que_0(const SQUE_D& record, uint32_t slot);
int write_que_count(uint32_t slot);
int read_que(SQUE_D* record, uint32_t slot, int file);
int read_que_fast(SQUE_D* record, int file);
int test_que();
int test_que_rocket();
int32_t c_give_comm(int napr, int que, int prt);
int32_t c_give_comm_all(int napr, int que);
int que_copy_np(int napr, int que, int prt, uint32_t slot, uint16_t route);
// A move to queue 0 of direction napr at priority prt for a new 6-digit
// destination (the subscriber network for net_AT): the passport takes the
// address only with the move, and the move's journal record carries it so
// that a reserve sends the telegram to the same address. A sent telegram
// goes again as a new copy for that address. 1, or 0 (nothing changed).
int que_copy_np_ind(int napr, int prt, uint32_t slot, int32_t ind6, t_net net);
// The record's values of a move (c_QueCopyNP): 0, or the new address of a
// move by index, the index with ADDRESS_AT for the subscriber network.
inline constexpr uint32_t ADDRESS_AT = 0x01000000;
int rsv_que_copy_np(uint32_t napr_que, int prt, uint32_t slot, uint32_t address = 0);
int que_copy_prt(int napr, int from, int prt, uint32_t count, uint16_t route);
int send_from_obr_t(uint32_t slot, int napr);

// The free record of a slot (direction -1, queue 3, priority 7, no text).
SQUE_D que_free_record();
// Builds the slot's record from its element with the given ordinal.
SQUE_D que_record_of(uint32_t slot, uint32_t count);
// Lays out a queue file: every record free; 1, or 0 on a failed write.
int que_rosp(int file, void (*shown)(uint32_t) = nullptr);
// Makes the slot's element free (direction -1, queue 3, priority prt, no
// links) and writes its free record with ordinal 0.
void que_free_slot(uint32_t slot, uint8_t prt);
// A slot freed since the queue file was last synced waits (a bit each in
// que_wait) and is not chosen for a new telegram until that file is on the
// disk: its passport is never written over while the disk may still hold
// the record that names the telegram. Released when the queue file is
// synced.
extern uint8_t* que_wait;
extern uint32_t WAIT_QUE;
void que_free_later(uint32_t slot);
int que_waits(uint32_t slot);
void que_release_waiting();

// The journal's move event c_QueCopyNP for a slot (main machine with a
// reserve only); 1 journaled.
int jr_que_copy(uint32_t slot, int napr, int que, int prt, uint32_t address = 0);
