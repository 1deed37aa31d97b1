// Menus (scrolling lists with a cursor bar), edit screens (a rectangle of
// the screen that behaves like a small terminal), the help viewer, and the
// number/text conversions of the service screens.
//
// Owns: nothing global; lists and edit screens belong to their callers (an
// edit screen comes from the kernel's pool).
// Called by: the configuration, line, direction, board and operator windows.
// Fails: edit_start gives none for an empty area or no memory; help gives -1
// when its file cannot be opened.
#pragma once

#include <cstdint>

#include "console/window.h"

struct SDEFMENU {
  WN_ts* window;
  int16_t NLINE, KLINE;  // first and last window row of the list area
  int16_t QWLINE;        // rows in the list area
  int16_t TLINE;         // window row of the cursor line
  int16_t NX, KX;        // first and last column of the cursor bar
  int16_t QX;            // width of the bar
  int16_t TX;            // current column
  int16_t COLOR_F, COLOR_S;      // background and foreground of a line
  int16_t COLOR_F_I, COLOR_S_I;  // background and foreground of the cursor line
  void (*fun_red)(SDEFMENU*);
  void (*fun_screen)(SDEFMENU*);
  void (*fun_line_screen)(SDEFMENU*, int16_t item);
  int16_t tek_line;    // item shown on row NLINE
  int16_t total_line;  // number of items
};

// A list in window w from column 2 to last_col over rows first_row to
// last_row, in the window's own colours with a grey cursor bar; the caller
// sets the functions and the item count.
inline SDEFMENU menu_in(WN_ts* w, int first_row, int last_row, int last_col) {
  SDEFMENU m{};
  m.window = w;
  m.NLINE = int16_t(first_row);
  m.KLINE = int16_t(last_row);
  m.NX = 2;
  m.KX = int16_t(last_col);
  m.COLOR_F = int16_t(w->color >> 4);
  m.COLOR_S = int16_t(w->color & 15);
  m.COLOR_F_I = 7;
  m.COLOR_S_I = 0;
  return m;
}

void menu_start(SDEFMENU* m);
void menu_kyrs_n(SDEFMENU* m);
void menu_kyrs_y(SDEFMENU* m);
void menu_kyrs_up(SDEFMENU* m);
void menu_kyrs_down(SDEFMENU* m);
// The list keys: Up, Down, PgUp and PgDn by one item or one page, Home the
// first item at the top, End the last page (the list redrawn with
// fun_screen). 1 when scan was one of them, else 0 and nothing moved.
int menu_move(SDEFMENU* m, uint16_t scan);
// The item under the cursor.
inline int menu_item(const SDEFMENU* m) { return m->tek_line + m->TLINE - m->NLINE; }

struct SEDIT_SCREEN {
  int16_t displ;           // on the screen
  int16_t kyrs;            // the cursor is shown
  int16_t kyrs_x, kyrs_y;  // cursor column and row inside the rectangle
  int16_t color;           // default attribute
  int16_t razmx, razmy;    // width and height
  int16_t ny, nx;          // top row and left column on the screen
  int16_t ky, kx;          // bottom row and right column
  plat::Cell* screen;      // contents, razmx * razmy cells
  plat::Cell* screen_m;    // the screen saved while shown
};

SEDIT_SCREEN* edit_start(int top, int left, int bottom, int right, int attr);
void edit_end(SEDIT_SCREEN* e);
void edit_displ(SEDIT_SCREEN* e);
void edit_redispl(SEDIT_SCREEN* e);
void edit_undispl(SEDIT_SCREEN* e);
void edit_clear(SEDIT_SCREEN* e);
void edit_curs_yes(SEDIT_SCREEN* e);
void edit_curs_no(SEDIT_SCREEN* e);
int edit_lf(SEDIT_SCREEN* e);
void edit_rt(SEDIT_SCREEN* e);
int edit_curs_right(SEDIT_SCREEN* e);
void edit_write_char(SEDIT_SCREEN* e, uint8_t ch);
void edit_write_char_i(SEDIT_SCREEN* e, uint8_t ch);
void edit_write_char_blink(SEDIT_SCREEN* e, uint8_t ch);
void edit_write_str(SEDIT_SCREEN* e, const char* text);
void edit_write_str_i(SEDIT_SCREEN* e, const char* text);

// Shows help file `name` of directory `dir` in the window until Esc; -1 when
// the file cannot be opened.
int help(WN_ts* w, const char* dir, const char* name);

int SW_char_hex1(char c);
int SW_char_hex(const char* text);
char SW_hex_char1(int value);
void SW_hex_char(uint8_t byte, char* text);
void SW_word_bit(uint16_t value, char* text);
void SW_int_text_n(long value, char* text, int n);
