// The table-window engine: a table of records shown one per window row with
// a cursor bar, paged and scrolled, and one record edited in place field by
// field. Everything that knows the records is supplied by the editor through
// the functions of its descriptor `tab_screen`.
//
// Owns: nothing global but its hook table; descriptors are the editors'
// initialised data.
// Called by: the reference-table and tariff editors and the direction list
// filters. Fails: nothing to fail; moves past either end do nothing.
#pragma once

#include <cstdint>

#include "console/window.h"
#include "kernel/hooks.h"

struct tab_screen {
  WN_ts* wn;
  int16_t KLINE;   // rows of the table area
  int16_t NLINE;   // window row of the first table row
  int16_t YLINE;   // cursor row within the table area
  int16_t SLINE;   // record shown on the first row
  int16_t BLINE;   // first column of the cursor bar
  int16_t LLINE;   // width of the cursor bar
  int16_t QREC;    // fields of a record line (at most 11)
  int16_t WREC;    // field being edited
  int16_t XLINE;   // cursor column while editing
  int16_t L_x[11];     // first column of each field
  int16_t L_size[11];  // width of each field
  int16_t COLOR;    // ordinary rows
  int16_t COLOR_I;  // the cursor bar
  int16_t COLOR_W;  // the field being edited and typed characters
  int16_t QLINE;    // number of records
  void (*fun_screen)(tab_screen* t);
  void (*fun_line_screen)(tab_screen* t, int16_t rec, int16_t row);
  void (*fun_read_line)(int16_t rec);
  void (*fun_write_line)(int16_t rec);
  void (*fun_red_char)(tab_screen* t, uint8_t ch, int16_t& accepted);
};

void line_down(tab_screen* t);
void line_up(tab_screen* t);
void screen_doun(tab_screen* t);
void screen_up(tab_screen* t);
// Edits the record under the bar; 1 when Enter stored it, 0 after Del.
int line_edit(tab_screen* t);
void unscrew_rec(tab_screen* t);
void unscrew_n_rec(tab_screen* t);
void cursor_right(tab_screen* t);
void cursor_left(tab_screen* t);
// Paints the bar on the cursor row in COLOR_I (or COLOR).
void tab_bar(tab_screen* t, int on);

// What the engine needs from the rooms above it, lent while the program is
// loaded by the room that owns the function (TABLE_HOOK below, next to it).
struct TableHooks {
  // A record stored by line_edit has changed the configuration in memory:
  // the mark of an unsaved configuration (config/marks.cpp: start_conf).
  // Empty: nothing is marked.
  void (*edit_start)();
  // Nonzero once the run is ending (run/run.cpp: zuv_end_requested): the
  // record being edited is given up as with Del. Empty: never.
  int (*ending)();
};
extern TableHooks TABLEHOOK;

// Sets a hook of TABLEHOOK while the program is loaded:
//   TABLE_HOOK(edit_start, start_conf);
#define TABLE_HOOK(name, fn) LEND_HOOK(TABLEHOOK, name, fn)
