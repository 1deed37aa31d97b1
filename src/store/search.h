// The telegram search: criteria t_find matched against the current archive
// (the slots of the store) and the long-term archive (the archive files'
// record catalogues), found in portions of at most 10 hits that a caller
// resumes through a search slot; the search file laid out at start-up; the
// reading of one found telegram; the submitting office of a text.
//
// Owned by the store: the table of search slots TB_FIND and the search
// file's handle. The criteria and the hits are the caller's, who keeps its
// t_find in place while its search runs. A slot number carries the
// generation it was handed out with: once a search is exhausted (or closed)
// its number names nothing, so closing or continuing it later never touches
// a search that has taken the same slot since.
// The scans yield after every examined slot and record, so several
// searches interleave only there.
#pragma once

#include <cstdint>

#include "kernel/kernel.h"
#include "store/passport.h"
#include "store/queues.h"

inline constexpr int FIND_PORTION = 10;

// One hit of a portion.
struct t_find_hit {
  uint32_t unic;
  uint32_t dt;        // transmission time; the reception time when never transmitted
  uint32_t time_rc;
  int16_t line_tr, count_trf, f_napr_tr;
  int16_t line_rcf, count_rcf, f_napr_rc;
  int16_t type_que;   // 0, 1, 2 of the current archive; 2 for the long-term archive
  int32_t f_cost;
  int16_t f_count, f_rkn, f_type, f_rkn_count;
  int32_t f_dann_pod;
  char f_kass_number[15];
  uint8_t prt, ctg;
  int16_t route, index;
  uint32_t f_tcost;   // time of payment
  uint32_t np;        // slot of the current archive, or the archive record's dcom
  int32_t off;        // record's offset in the archive data file, -1 current archive
  int16_t flp;        // archive file number, -1 current archive
  uint8_t YB, PR_CX, PR_ZAS, f_pr_serv_tlg;
  int32_t off_catflop;  // record's offset in the file's record catalogue
};

// Criteria (in brackets the value that matches everything) and one portion.
struct t_find {
  int32_t n1, n2;              // unique numbers (n1 0)
  uint8_t isFndDate, isFndTime;  // the date / time-of-day part is a criterion
  uint32_t dt1, dt2;           // transmission window
  uint32_t dt1_rc, dt2_rc;     // reception window
  int16_t line, count_tr;      // (-1)
  int16_t line_rc, count_rc;   // (-1)
  int32_t dann_pod;            // (-1)
  int16_t r_route, s_route;    // directions of transmission / reception (-1)
  char kass_number[15];        // substring of the acceptance-point number (empty)
  int16_t type;                // 0..3 (4)
  int16_t opl;                 // 0 any, 1 paid only, 2 unpaid only
  int32_t k_find;              // hits in this portion
  t_find_hit hit[FIND_PORTION];
};

// One search slot: the resume point of a search.
struct t_tek_find {
  uint8_t visual;   // shows its progress in the search window
  t_find* fnd;      // the caller's criteria; null: free
  uint32_t np;      // next slot of the current archive
  int32_t off;      // next record offset in the file's record catalogue
  int16_t flp;      // next archive file
  uint16_t gen;     // generation of the slot's present search
};
extern t_tek_find* TB_FIND;  // QTEK_FIND slots
extern int16_t F_FIND;       // the search file, -1 not open

// Archive files one search call of the reference-service line may open
// (its line sets it before each request).
extern int16_t PAR_KCC;

// Set by a visual search when the operator pressed Esc.
extern logical isESC;

void clear_find(t_find* f);
// A free slot for the criteria: its number (with its generation), or -1.
int32_t find_start(int visual, t_find* f);
// The next portion into the slot's t_find: where 0 both archives, 1 the
// current, 2 the long-term archive. Nothing for a bad or free slot.
void find_cont(int32_t slot, int is_send, int where);
void find_close(int32_t slot);
// 1 while the number names a search in progress.
int find_alive(int32_t slot);
void find_t(int visual, t_find* f, uint32_t* np, int is_send);
void find_d(int visual, t_find* f, int16_t* disc, int32_t* off);
int test_find(const t_find* f, const SQUE* que, int type, int is_send);

// The passport and text of a current-archive slot: the text (size + 1
// bytes, NUL-terminated, from the pool, id 114) or null.
char* find_get_ta(t_pascom* p, uint32_t slot);
// The same of a long-term archive record (file, offset in its data file);
// code 0 ok, 1 catalogue unreadable, 2 on a removable disk (when check),
// 3 data file not opened, 4 record unreadable.
char* find_get_td(int16_t file, int32_t off, t_pascom* p, int* code, int check);
void find_free_text(char* text);

// The payment mark of a telegram found by unique number (current archive
// first): 0 set, 1 not found or a file error, 2 already paid, 3 its type is
// not 1 or 2. p takes the telegram's values. On a main machine working
// with a reserve the mark is journaled; rsv_set_pr_opl is its replay.
int find_cost(uint32_t unic, t_pascom* p, int16_t rkn);
int rsv_set_pr_opl(uint32_t unic, int16_t rkn);

// The submitting office (centre code and index) and the word count of a
// text; all 0 when the text does not name one.
void get_pod(const char* text, int16_t* route, int16_t* index, int16_t* count, const t_pascom* p);
