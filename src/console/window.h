// Console windows: rectangles of the 80 x 25 screen that keep their own
// contents and, while shown, write through to the screen cells; showing a
// window saves the screen under it and hiding puts it back, so windows shown
// and hidden in last-in, first-out order stack. Also the direct screen
// writers for status cells, the cursor, the scrolling text viewer, and the
// blank and separator rows of a window.
//
// Owns: the list of all windows (WN_head, WN_tail), the screen as it was
// before the console started (WN_screen), WN_error, and CONSHOOK, what the
// windows need of the messages room above them.
// Called by: the console process and every window of every room; the status
// writers of other processes use the _fast writers and SW_*.
// Fails: operations on a record that is not a window give -6; creation gives
// none with WN_error -5 (bad corners) or -4 (no memory); positions outside
// the screen are reported on the debug line and not written.
#pragma once

#include <cstdint>

#include "console/wnfmt.h"
#include "kernel/hooks.h"
#include "platform/screen.h"

inline constexpr int WN_maxx = 79;
inline constexpr int WN_maxy = 24;
inline constexpr int WN_maxxp = 160;
inline constexpr int16_t WN_SIGN = 10101;

struct WN_ts {
  int16_t sign;          // WN_SIGN while the record is a window
  int16_t displ;         // 1 hidden, 2 shown
  int16_t type;          // the caller's, not used here
  int16_t sx, ex;        // first and last screen column
  int16_t sy, ey;        // first and last screen row
  int16_t dx, dy;        // width and height
  int16_t color;         // the window's attribute
  int16_t bord[4];       // top, right, bottom, left side has a border
  const char* title;     // the caller's, not used here
  uint8_t r1, r2;
  plat::Cell* v;         // contents, dx * dy cells
  plat::Cell* vp;        // the screen under the window while shown
  plat::Cell* video;     // screen cell of the top-left corner
  WN_ts* s;              // next window in the list
  WN_ts* p;              // previous window in the list
};

extern int16_t WN_error;
extern int16_t WN_colf;
extern WN_ts* WN_head;
extern WN_ts* WN_tail;
extern plat::Cell WN_screen[plat::kScreenRows * plat::kScreenCols];
extern int16_t REG_SYS;  // the text viewer shows raw bytes

int WN_start(int background);
WN_ts* WN_create(int sx, int ex, int sy, int ey, int foreground, int background);
int WN_bord(WN_ts* w, const char* lines, const char* corners, int line_attr, int corner_attr);
int WN_clear(WN_ts* w);
int WN_displ(WN_ts* w);
int WN_undispl(WN_ts* w);
int WN_delete(WN_ts* w);
void WN_end();
int WN_writes(WN_ts* w, int x, int y, uint8_t ch, uint8_t attr);
// Character in the low byte, attribute in the high byte; 0 outside.
uint16_t WN_reads(WN_ts* w, int x, int y);
int WN_outchar(WN_ts* w, uint8_t ch, int x, int y);
int WN_outchar_c(WN_ts* w, uint8_t ch, int x, int y, int attr);
int WN_outtxt(WN_ts* w, const char* text, int x, int y, int attr);
int WN_outtext(WN_ts* w, const char* text, int x, int y);
int WN_outtext_fast(WN_ts* w, const char* text, int x, int y);
int WN_atrlin(WN_ts* w, int x, int y, int length, int attr);
int WN_roll_up(WN_ts* w, int x1, int y1, int x2, int y2);
int WN_roll_down(WN_ts* w, int x1, int y1, int x2, int y2);
int WN_cursor(WN_ts* w, int x, int y);

// What the windows need from the rooms above them, lent while the program
// is loaded by the room that owns the function (CONSOLE_HOOK below, next to
// it). Both start empty.
struct ConsoleHooks {
  // The text of format number n of the format file (messages/messages.h:
  // make_frm), for WN_printf with a number. Empty: such a WN_printf prints
  // nothing.
  const char* (*frm)(int16_t n);
  // A debug notice on the debug line (messages/messages.h: print_debug),
  // for a position outside the screen. Empty: no notice.
  void (*debug)(int16_t n, const char* text);
};
extern ConsoleHooks CONSHOOK;

// Sets a hook of CONSHOOK while the program is loaded:
//   CONSOLE_HOOK(frm, make_frm);
#define CONSOLE_HOOK(name, fn) LEND_HOOK(CONSHOOK, name, fn)

// WN_printf (w, x, y, number, arguments...): number 0 takes the format from
// the first argument, 1-999 from the format file, anything else prints
// "Ошибка в параметрах WN_printf". The arguments are checked against the
// format's conversions (wnfmt.h): a mismatch prints '?' in place of that
// conversion instead of reading a wrong argument.
int WN_printf_a(WN_ts* w, int x, int y, int number, const WnArg* args, int n);
int WN_printf_fast_a(WN_ts* w, int x, int y, const char* format, const WnArg* args, int n);

template <class... A>
int WN_printf(WN_ts* w, int x, int y, int number, const A&... a) {
  const WnArg args[sizeof...(A) + 1] = {WnArg(a)...};
  return WN_printf_a(w, x, y, number, args, int(sizeof...(A)));
}
template <class... A>
int WN_printf_fast(WN_ts* w, int x, int y, const char* format, const A&... a) {
  const WnArg args[sizeof...(A) + 1] = {WnArg(a)...};
  return WN_printf_fast_a(w, x, y, format, args, int(sizeof...(A)));
}

// Direct screen cells and the cursor.
void SW_write_char(int row, int col, uint8_t ch, uint8_t attr);
uint16_t SW_read_char(int row, int col);
void SW_write_text(int row, int col, const char* text, uint8_t attr);
void SW_cursor_ins(int x, int y);
void SW_cursor_del();
void SW_cursor_left();
void SW_cursor_right();

// The text viewer: 0 on Esc or a window hot key (left in KB_SCAN), 1 on Tab.
int dtext(WN_ts* w, const char* text, int first_row, int rows);

// Rows of a window: a blank row inside the border, and a separator across
// the window joining its border (single ├┤ or double ╟╢ on the sides).
void print_clear(WN_ts* w, int16_t row);
void print_razd_0(WN_ts* w, int16_t row);
void print_razd(WN_ts* w, int16_t row);
