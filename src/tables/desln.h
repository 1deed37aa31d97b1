// The line table: one descriptor DESLN per line in TABLIN (board lines
// 0 .. QLINES-1, then the clock slot QLINES and the console slot QLINES+1),
// the line counts, the descriptor reset, and the 128-byte little-endian form
// of a descriptor that the reserve journal carries (event 48).
//
// Owned by the configuration room: vob_st (hardware.cpp) allocates the table
// once at start-up and it lives for the whole run; every room reads and
// writes its line's descriptor. A line's state changes only through
// set_state_line (linestate.h). Callers check a line number against QLINES
// or QLINES_TOTAL themselves.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tables/types.h"

class STB_ROUTE;  // direction record (tables/directions.h)
struct t_pascom;  // passport of a telegram (store)
struct t_stat_bd; // day counters of a line (stat/stat.h)
struct t_stat_st; // session counters of an operator line (stat/stat.h)
class PARPROT;    // protocol timings of a line (tables/parprot.h)

struct DESLN {
  t_stln state_line;       // current state; changed only by set_state_line
  t_stln state_line_priv;  // previous state
  t_stln st1_line;         // sub-state of the line's dialogue
  uint16_t num_line;       // the line's own number (index in TABLIN)
  int16_t ndr;             // direction number; -1 when none
  STB_ROUTE* snp;          // direction record; null when none
  int16_t next_ln_pr;      // next line of the same direction; -1 ends the chain
  char* auto_ans;          // answer-back buffer, 20 characters and NUL
  uint16_t num_exp_line;   // place within the direction; 0xFFFF when unset
  uint16_t num_sect;       // sector (acceptance point) number
  t_tpln type_line;        // line type
  uint16_t count_rc;       // cyclic channel counter of reception
  uint16_t count_tr;       // cyclic channel counter of transmission
  uint16_t num_rc;         // telegrams received
  uint16_t num_tr;         // telegrams transmitted
  uint16_t count_rc_zuv;   // partner centre's reception counter
  uint16_t count_tr_zuv;   // partner centre's transmission counter
  uint16_t count_si;
  uint16_t count_rep;
  t_type_trans type_trans;  // exchange line direction / "issue to OP" option

  // Option word 1 (bits 0..15).
  uint8_t t_higher;
  uint8_t t_rocket;
  uint8_t t_cript;
  uint8_t t_inter;
  uint8_t t_schem;
  uint8_t sign_note;
  uint8_t sign_list;
  uint8_t sign_kwit;
  uint8_t sign_nabor;
  uint8_t sign_edit;
  uint8_t sign_r;
  uint8_t sign_pp;
  uint8_t sign_serii;
  uint8_t t_auto;
  uint8_t t_chk_ao;
  uint8_t t_odp;
  // Option word 2.
  uint8_t t_cnt;          // bit 0
  uint8_t t_note_razd;    // bits 1-2, receipt format 0..3
  uint8_t t_sound;        // bit 3
  uint8_t t_att;          // bit 4
  uint8_t t_prot;         // bits 5-6, protocol file 0 (none) .. 3
  uint8_t t_switch;       // bit 7
  uint8_t busy;           // bit 8
  uint8_t p_break;        // bit 9
  uint8_t p_emulat;       // bit 10
  uint8_t cat_serv_line;  // bits 11-14, service priority 0..15
  // Option word 3.
  uint8_t s_power;        // bits 0-1, line condition 0..3
  uint8_t sign_dop_inf;   // bit 2
  uint8_t sign_idf;       // bit 3
  uint8_t t_req_break;    // bit 4
  uint8_t sz_sign_tltp;   // bits 5-10, 0..63

  uint16_t num_list;      // current inventory list
  uint16_t num_abon;
  uint16_t signal;
  uint16_t timer;
  t_pascom* pass;         // passport held by the line's process
  void* loc_ln;           // the process body's private block; null until allocated
  int16_t num_ck;         // last dispatcher command
  int16_t p_ck1;
  int16_t p_ck2;
  uint16_t num_si;
  uint8_t* diag;          // status cell: character and attribute
  uint8_t dsost;
  uint8_t color;
  t_stat_bd* stat_ln;     // day counters
  t_stat_st* sit;         // session counters
  int32_t tm_seans;
  int16_t line_corr;
  int32_t clock;
  uint16_t bod;           // line speed in baud; 0 counts as 200
  PARPROT* pParProt;      // protocol timings; null when the line has none
  uint8_t REZ[23];        // reserve, zero
};

// The 16-bit layout of a descriptor: 128 bytes, little-endian, far pointers
// as 4 bytes (written as zeros), option words packed lowest bit first, one
// pad byte at the end.
inline constexpr std::size_t DESLN_SIZE = 128;

// Byte offsets of the fields in the 16-bit layout.
namespace desln_off {
inline constexpr std::size_t state_line = 0, state_line_priv = 2, st1_line = 4,
    num_line = 6, ndr = 8, snp = 10, next_ln_pr = 14, auto_ans = 16,
    num_exp_line = 20, num_sect = 22, type_line = 24, count_rc = 26,
    count_tr = 28, num_rc = 30, num_tr = 32, count_rc_zuv = 34,
    count_tr_zuv = 36, count_si = 38, count_rep = 40, type_trans = 42,
    bits1 = 44, bits2 = 46, bits3 = 48, num_list = 50, num_abon = 52,
    signal = 54, timer = 56, pass = 58, loc_ln = 62, num_ck = 66, p_ck1 = 68,
    p_ck2 = 70, num_si = 72, diag = 74, dsost = 78, color = 79, stat_ln = 80,
    sit = 84, tm_seans = 88, line_corr = 92, clock = 94, bod = 98,
    pParProt = 100, REZ = 104, end = 127;
}

// Writes the 128-byte form of d into out.
void desln_encode(const DESLN& d, uint8_t* out);
// Reads the 128-byte form into d. The pointer fields of d are left as they
// are (the bytes carry no pointers); every other field is overwritten.
void desln_decode(const uint8_t* in, DESLN& d);

// Line counts and the table.
extern uint16_t QLINES;        // configured board lines
extern uint16_t QLINES_DOP;    // extra slots: the clock and the console (2)
extern uint16_t QLINES_TOTAL;  // QLINES + QLINES_DOP
extern DESLN* TABLIN;          // QLINES_TOTAL descriptors

// Resets a descriptor to a free reserve line; keeps loc_ln, diag, auto_ans,
// pParProt, stat_ln and sit. Returns 1, or 0 for a line outside the table.
int clear_desc_line(int line);

static_assert(desln_off::end + 1 == DESLN_SIZE, "the 16-bit descriptor is 128 bytes");
static_assert(desln_off::REZ + 23 == desln_off::end, "reserve closes the layout");
