// Console windows and the direct screen writers (see window.h).
//
// The screen is plat::screen_cells(), the stand-in for video memory; a
// window's `video` points at its top-left cell there, and every write to a
// shown window goes to its contents and to that cell. Windows are never
// freed during a run (WN_delete only checks); WN_end frees them all. Before
// the kernel sleeps, the screen is brought up to date (its before_sleep hook).
#include "console/window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/kb.h"
#include "console/syswin.h"
#include "kernel/hooks.h"
#include "kernel/reset.h"
#include "platform/cp866.h"

// Keeps text windows in a list and draws them on one shared grid of screen cells. WN_start saves
// the screen, WN_create adds a hidden window, WN_displ and WN_undispl swap it with what lies
// underneath, and WN_end puts the saved screen back. Ordinary writes go through put, which updates
// the window's contents and, when it is shown, the screen. Attribute bars, rolls and the fast
// writers touch the screen alone, so what they did is gone once a window is hidden and shown
// again.
int16_t WN_error = 0;
int16_t WN_colf = 0;
WN_ts* WN_head = nullptr;
WN_ts* WN_tail = nullptr;
plat::Cell WN_screen[plat::kScreenRows * plat::kScreenCols];
int16_t REG_SYS = 0;
ConsoleHooks CONSHOOK{};

namespace {

void before_sleep() { plat::screen_flush(); }

using plat::Cell;

// The sign is set by WN_create and zeroed by WN_end. A null pointer or a wrong sign sets WN_error
// to -6.
bool is_window(WN_ts* w) {
  if (w && w->sign == WN_SIGN) return true;
  WN_error = -6;
  return false;
}

Cell* scr(int row, int col) { return &plat::screen_cells()[row * plat::kScreenCols + col]; }

// A position of a window that lies off the screen is a caller's fault worth
// a notice; one merely outside the window is silently not written.
bool on_screen(WN_ts* w, int x, int y, const char* op) {
  // For a window at columns 10 to 70 and WN_maxx 79, x 65 is column 75: on the screen but outside
  // the window, so no notice. x 75 is column 85 and gives one.
  int col = w->sx + x, row = w->sy + y;
  if (col < 0 || col > WN_maxx || row < 0 || row > WN_maxy) {
    char text[64];
    std::snprintf(text, sizeof text, "%s - invalid x,y", op);
    if (CONSHOOK.debug) CONSHOOK.debug(0, text);
    return false;
  }
  return true;
}

bool inside(WN_ts* w, int x, int y) { return x >= 0 && x < w->dx && y >= 0 && y < w->dy; }

// Does no range check: the caller must have made sure that x and y are inside the window. displ is
// 2 while the window is shown and 1 while it is hidden.
void put(WN_ts* w, int x, int y, uint8_t ch, uint8_t attr) {
  w->v[y * w->dx + x] = Cell{ch, attr};
  if (w->displ == 2) *scr(w->sy + y, w->sx + x) = Cell{ch, attr};
}

int write_text(WN_ts* w, const char* text, int x, int y, int attr, const char* op) {
  if (!is_window(w)) return -6;
  if (!on_screen(w, x, y, op)) return 0;
  if (!text || !inside(w, x, y)) return 0;
  // Text is cut at the right edge and never wraps. Only the start was tested, so text starting
  // left of the window is dropped whole.
  for (int k = 0; text[k] && x + k < w->dx; ++k) put(w, x + k, y, uint8_t(text[k]), uint8_t(attr));
  return 0;
}

}  // namespace

KERNEL_HOOK(before_sleep, before_sleep);


int WN_start(int background) {
  // The copy has to come before the fill, as WN_end restores the screen from it.
  std::memcpy(WN_screen, plat::screen_cells(), sizeof WN_screen);
  plat::screen_fill(' ', uint8_t((background & 0x0F) << 4));
  WN_colf = int16_t(background);
  return 0;
}

// Edges are inclusive screen positions. Null comes back with WN_error -5 for a bad rectangle or -4
// for lack of memory.
WN_ts* WN_create(int sx, int ex, int sy, int ey, int foreground, int background) {
  if (sx < 0 || sy < 0 || ex < sx || ey < sy || ex > WN_maxx || ey > WN_maxy) {
    WN_error = -5;
    return nullptr;
  }
  auto* w = static_cast<WN_ts*>(std::calloc(1, sizeof(WN_ts)));
  int dx = ex - sx + 1, dy = ey - sy + 1;
  Cell* v = static_cast<Cell*>(std::calloc(size_t(dx * dy), sizeof(Cell)));
  Cell* vp = static_cast<Cell*>(std::calloc(size_t(dx * dy), sizeof(Cell)));
  if (!w || !v || !vp) {
    // free accepts null, so this covers whichever of the three allocations failed.
    std::free(w);
    std::free(v);
    std::free(vp);
    WN_error = -4;
    return nullptr;
  }
  w->sign = WN_SIGN;
  w->displ = 1;
  w->sx = int16_t(sx), w->ex = int16_t(ex), w->sy = int16_t(sy), w->ey = int16_t(ey);
  w->dx = int16_t(dx), w->dy = int16_t(dy);
  // Background in the high four bits, foreground in the low: 15 on 1 gives 0x1F.
  w->color = int16_t(((background & 0x0F) << 4) + (foreground & 0x0F));
  w->v = v;
  w->vp = vp;
  w->video = scr(sy, sx);
  for (int k = 0; k < dx * dy; ++k) v[k] = Cell{' ', uint8_t(w->color)};
  // p leads to the window created before and s to the one created after; the first window also
  // becomes WN_head.
  w->p = WN_tail;
  if (WN_tail) WN_tail->s = w;
  else WN_head = w;
  WN_tail = w;
  return w;
}

int WN_bord(WN_ts* w, const char* lines, const char* corners, int line_attr, int corner_attr) {
  if (!is_window(w)) return -6;
  const int X = w->dx - 1, Y = w->dy - 1;
  for (int side = 0; side < 4; ++side) {
    uint8_t c = lines ? uint8_t(lines[side]) : ' ';
    // Remembers which sides have a line, because WN_clear spares exactly those. A space draws
    // nothing and erases nothing.
    w->bord[side] = c != ' ';
    if (c == ' ') continue;
    if (side == 0 || side == 2)
      for (int x = 0; x <= X; ++x) put(w, x, side == 0 ? 0 : Y, c, uint8_t(line_attr));
    else
      for (int y = 0; y <= Y; ++y) put(w, side == 3 ? 0 : X, y, c, uint8_t(line_attr));
  }
  // Corners come after the sides, which run the full edge and would otherwise cover them.
  const int cx[4] = {0, X, X, 0}, cy[4] = {0, 0, Y, Y};
  for (int k = 0; k < 4; ++k) {
    uint8_t c = corners ? uint8_t(corners[k]) : ' ';
    if (c != ' ') put(w, cx[k], cy[k], c, uint8_t(corner_attr));
  }
  return 0;
}

// In a window of 80 by 20 with lines on all sides but the top, this blanks rows 0 to 18 and
// columns 1 to 78.
int WN_clear(WN_ts* w) {
  if (!is_window(w)) return -6;
  for (int y = w->bord[0] ? 1 : 0; y < w->dy - (w->bord[2] ? 1 : 0); ++y)
    for (int x = w->bord[3] ? 1 : 0; x < w->dx - (w->bord[1] ? 1 : 0); ++x)
      put(w, x, y, ' ', uint8_t(w->color));
  return 0;
}

int WN_displ(WN_ts* w) {
  if (!is_window(w)) return -6;
  // Showing a window twice would save its own picture into vp and lose what lay underneath.
  if (w->displ == 2) return WN_error = -1;
  for (int y = 0; y < w->dy; ++y) {
    std::memcpy(&w->vp[y * w->dx], scr(w->sy + y, w->sx), size_t(w->dx) * sizeof(Cell));
    std::memcpy(scr(w->sy + y, w->sx), &w->v[y * w->dx], size_t(w->dx) * sizeof(Cell));
  }
  w->displ = 2;
  return 0;
}

// Puts back the cells saved at WN_displ, so overlapping windows have to be hidden in the reverse
// order of showing. The contents in v stay for the next WN_displ.
int WN_undispl(WN_ts* w) {
  if (!is_window(w)) return -6;
  if (w->displ != 2) return WN_error = -1;
  for (int y = 0; y < w->dy; ++y)
    std::memcpy(scr(w->sy + y, w->sx), &w->vp[y * w->dx], size_t(w->dx) * sizeof(Cell));
  w->displ = 1;
  SW_cursor_del();
  return 0;
}

int WN_delete(WN_ts* w) { return is_window(w) ? 0 : -6; }

void WN_end() {
  // Goes from the newest window back, so one shown over an older one gives its cells back first.
  for (WN_ts* w = WN_tail; w; w = w->p)
    if (w->displ == 2) WN_undispl(w);
  for (WN_ts* w = WN_head; w;) {
    // The link is read before the window holding it is freed.
    WN_ts* n = w->s;
    w->sign = 0;
    std::free(w->v);
    std::free(w->vp);
    std::free(w);
    w = n;
  }
  WN_head = WN_tail = nullptr;
  std::memcpy(plat::screen_cells(), WN_screen, sizeof WN_screen);
}

int WN_writes(WN_ts* w, int x, int y, uint8_t ch, uint8_t attr) {
  if (!is_window(w)) return -6;
  if (!on_screen(w, x, y, "WN_writes")) return 0;
  if (inside(w, x, y)) put(w, x, y, ch, attr);
  return 0;
}

// Reads the window's contents, not the screen: character in the low byte, attribute in the high,
// so 'A' in 0x1F gives 0x1F41. 0 also stands for a bad window or position.
uint16_t WN_reads(WN_ts* w, int x, int y) {
  if (!is_window(w) || !inside(w, x, y)) return 0;
  const Cell& c = w->v[y * w->dx + x];
  return uint16_t(c.ch | (c.attr << 8));
}

int WN_outchar(WN_ts* w, uint8_t ch, int x, int y) {
  if (!is_window(w)) return -6;
  return WN_outchar_c(w, ch, x, y, w->color);
}

int WN_outchar_c(WN_ts* w, uint8_t ch, int x, int y, int attr) {
  if (!is_window(w)) return -6;
  if (!on_screen(w, x, y, "WN_outchar")) return 0;
  if (inside(w, x, y)) put(w, x, y, ch, uint8_t(attr));
  return 0;
}

int WN_outtxt(WN_ts* w, const char* text, int x, int y, int attr) {
  return write_text(w, text, x, y, attr, "WN_outtxt");
}

int WN_outtext(WN_ts* w, const char* text, int x, int y) {
  if (!is_window(w)) return -6;
  return write_text(w, text, x, y, w->color, "WN_outtext");
}

// Replaces only the characters on the screen: colours stay, and v is not updated.
int WN_outtext_fast(WN_ts* w, const char* text, int x, int y) {
  if (!is_window(w)) return -6;
  if (!on_screen(w, x, y, "WN_outtext_fast")) return 0;
  if (!text || !inside(w, x, y)) return 0;
  for (int k = 0; text[k] && x + k < w->dx; ++k) scr(w->sy + y, w->sx + x + k)->ch = uint8_t(text[k]);
  return 0;
}

int WN_printf_a(WN_ts* w, int x, int y, int number, const WnArg* args, int n) {
  if (!is_window(w)) return -6;
  if (x < 0 || y < 0) return 1;
  const char* fmt;
  // Number 0 takes the format from the first argument and shifts the rest: three arguments leave a
  // format and two values. 1 to 999 ask the frm hook for it.
  if (number == 0) {
    if (n < 1 || args[0].kind != WnArg::kStr || !args[0].s) return 0;
    fmt = args[0].s;
    ++args;
    --n;
  } else if (number >= 1 && number <= 999) {
    fmt = CONSHOOK.frm ? CONSHOOK.frm(int16_t(number)) : nullptr;
  } else {
    fmt = "Ошибка в параметрах WN_printf"_866;
    n = 0;
  }
  // A format of 200 characters or more, or none at all, prints nothing, yet the result is 0.
  if (!fmt || std::strlen(fmt) >= 200) return 0;
  char text[200];
  wn_format(text, sizeof text, fmt, args, n);
  write_text(w, text, x, y, w->color, "WN_printf");
  return 0;
}

int WN_printf_fast_a(WN_ts* w, int x, int y, const char* format, const WnArg* args, int n) {
  if (!is_window(w)) return -6;
  if (x < 0 || y < 0) return 1;
  if (!format || std::strlen(format) >= 200) return 0;
  char text[200];
  wn_format(text, sizeof text, format, args, n);
  return WN_outtext_fast(w, text, x, y);
}

int WN_atrlin(WN_ts* w, int x, int y, int length, int attr) {
  if (!is_window(w)) return -6;
  if (!on_screen(w, x, y, "WN_atrlin")) return 0;
  if (!inside(w, x, y)) return 0;
  for (int k = 0; k < length && x + k < w->dx; ++k) {
    Cell* c = scr(w->sy + y, w->sx + x + k);
    // Bit 7 stays as the cell had it and the one in attr is ignored: 0x70 over 0x9F gives 0xF0.
    c->attr = uint8_t((attr & 0x7F) | (c->attr & 0x80));
  }
  return 0;
}

namespace {
// The rectangle of window columns x1..x2, rows y1..y2 clipped to the window.
bool clip(WN_ts* w, int& x1, int& y1, int& x2, int& y2) {
  if (x1 < 0) x1 = 0;
  if (y1 < 0) y1 = 0;
  if (x2 > w->dx - 1) x2 = w->dx - 1;
  if (y2 > w->dy - 1) y2 = w->dy - 1;
  return x1 <= x2 && y1 <= y2;
}
}  // namespace

int WN_roll_up(WN_ts* w, int x1, int y1, int x2, int y2) {
  if (!is_window(w)) return -6;
  // Rows y1+1 .. y2+1 move up one row; row y2+1 is blanked.
  int top = y1, bottom = y2 + 1;
  if (!clip(w, x1, top, x2, bottom) || top >= bottom) return 0;
  // Goes from the top down, so each row is read before it is overwritten.
  for (int y = top; y < bottom; ++y)
    for (int x = x1; x <= x2; ++x) *scr(w->sy + y, w->sx + x) = *scr(w->sy + y + 1, w->sx + x);
  // Only the character is blanked; the row keeps its attributes.
  for (int x = x1; x <= x2; ++x) scr(w->sy + bottom, w->sx + x)->ch = ' ';
  return 0;
}

// Unlike in WN_roll_up, y2 is itself the last row touched: 3 to 12 moves rows 3 to 11 onto 4 to
// 12. A single row is left as it is.
int WN_roll_down(WN_ts* w, int x1, int y1, int x2, int y2) {
  if (!is_window(w)) return -6;
  // Rows y1 .. y2-1 move down one row; row y1 is blanked.
  if (!clip(w, x1, y1, x2, y2) || y1 >= y2) return 0;
  // Goes from the bottom up; the other way the top row would be copied into every row.
  for (int y = y2; y > y1; --y)
    for (int x = x1; x <= x2; ++x) *scr(w->sy + y, w->sx + x) = *scr(w->sy + y - 1, w->sx + x);
  for (int x = x1; x <= x2; ++x) scr(w->sy + y1, w->sx + x)->ch = ' ';
  return 0;
}

int WN_cursor(WN_ts* w, int x, int y) {
  if (!is_window(w)) return -6;
  plat::screen_set_cursor(w->sy + y, w->sx + x);
  return 0;
}

void SW_write_char(int row, int col, uint8_t ch, uint8_t attr) { plat::screen_cell(row, col) = {ch, attr}; }

uint16_t SW_read_char(int row, int col) {
  const plat::Cell& c = plat::screen_cell(row, col);
  return uint16_t(c.ch | (c.attr << 8));
}

// Characters left of column 0 are skipped one by one: "ABCD" at column -2 shows C and D at columns
// 0 and 1.
void SW_write_text(int row, int col, const char* text, uint8_t attr) {
  if (!text || row < 0 || row > WN_maxy) return;
  for (int k = 0; text[k] && col + k <= WN_maxx; ++k)
    if (col + k >= 0) SW_write_char(row, col + k, uint8_t(text[k]), attr);
}

void SW_cursor_ins(int x, int y) { plat::screen_set_cursor(y, x); }
// The hidden cursor: the old screen parked it at row 24, column 0; the
// terminal can really hide it.
void SW_cursor_del() { plat::screen_set_cursor(-1, 0); }

// A negative row is the hidden cursor and stays hidden; at column 0 nothing moves.
void SW_cursor_left() {
  int r, c;
  plat::screen_get_cursor(r, c);
  if (r >= 0 && c > 0) plat::screen_set_cursor(r, c - 1);
}

void SW_cursor_right() {
  int r, c;
  plat::screen_get_cursor(r, c);
  if (r >= 0 && c < WN_maxx) plat::screen_set_cursor(r, c + 1);
}

// Leaves the first and last columns alone, so side borders survive.
void print_clear(WN_ts* w, int16_t row) {
  if (!w) return;
  for (int x = 1; x <= w->ex - w->sx - 1; ++x) WN_outchar(w, ' ', x, row);
}

namespace {
void razd(WN_ts* w, int16_t row, uint8_t left, uint8_t right) {
  if (!w) return;
  // Draws the line first; the joining characters then replace what stands in the border columns.
  for (int x = 0; x <= w->ex - w->sx - 1; ++x) WN_outchar(w, 196, x, row);
  WN_outchar(w, left, 0, row);
  WN_outchar(w, right, w->ex - w->sx, row);
}
}  // namespace

void print_razd_0(WN_ts* w, int16_t row) { razd(w, row, 195, 180); }
void print_razd(WN_ts* w, int16_t row) { razd(w, row, 199, 182); }

// The reset: every window freed, the screen and the library's state as
// loaded (all cells zero).
namespace {
void windows_reset() {
  // Has to come first: WN_end copies WN_screen back to the screen, and both are zeroed after it.
  WN_end();
  std::memset(WN_screen, 0, sizeof WN_screen);
  std::memset(plat::screen_cells(), 0, sizeof WN_screen);
  plat::screen_set_cursor(0, 0);
  WN_error = 0;
  WN_colf = 0;
  REG_SYS = 0;
}
}  // namespace
RESET_ON(RESET_CONSOLE, windows_reset);
