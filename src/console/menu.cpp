// Scrolling lists, edit screens and the conversions of the service screens
// (see menu.h).
#include "console/menu.h"

#include <cstring>

#include "console/kb.h"
#include "kernel/kernel.h"

namespace {

// Fill-ins for callbacks a caller leaves null: once menu_start has set them, fun_screen and
// fun_line_screen are called without a test.
void no_fun(SDEFMENU*) {}
void no_line(SDEFMENU*, int16_t) {}

constexpr int16_t kPoolEdit = 31;  // pool id of edit screens and their cells

plat::Cell& cell(SEDIT_SCREEN* e, int x, int y) { return e->screen[y * e->razmx + x]; }

// While the edit screen is hidden, only its own cells change; edit_redispl brings them to the
// display later.
void show_cell(SEDIT_SCREEN* e, int x, int y) {
  if (e->displ) plat::screen_cell(e->ny + y, e->nx + x) = cell(e, x, y);
}

void place_cursor(SEDIT_SCREEN* e) {
  if (e->kyrs) plat::screen_set_cursor(e->ny + e->kyrs_y, e->nx + e->kyrs_x);
}

// The rows overlap, hence memmove. The freed bottom row is blanked in the default colour, and the
// cursor is left for the caller to place.
void scroll_up(SEDIT_SCREEN* e) {
  std::memmove(e->screen, e->screen + e->razmx, size_t(e->razmx * (e->razmy - 1)) * sizeof(plat::Cell));
  for (int x = 0; x < e->razmx; ++x) cell(e, x, e->razmy - 1) = plat::Cell{' ', uint8_t(e->color)};
  if (e->displ) edit_redispl(e);
}

void write_char(SEDIT_SCREEN* e, uint8_t ch, uint8_t attr) {
  if (!e) return;
  // A line feed keeps the column and a carriage return keeps the row, so a new line at the left
  // edge needs both.
  if (ch == '\n') {
    edit_lf(e);
    return;
  }
  if (ch == '\r') {
    edit_rt(e);
    return;
  }
  cell(e, e->kyrs_x, e->kyrs_y) = plat::Cell{ch, attr};
  show_cell(e, e->kyrs_x, e->kyrs_y);
  if (!edit_curs_right(e)) {  // past the last cell: the text scrolls
    scroll_up(e);
    e->kyrs_x = 0;
    place_cursor(e);
  }
}

}  // namespace

// Needs the rows and columns set first. Rows 3 to 12 give QWLINE 10. A TLINE of 0 means not chosen
// and becomes the first row; any other value is kept.
void menu_start(SDEFMENU* m) {
  m->QWLINE = int16_t(m->KLINE - m->NLINE + 1);
  m->QX = int16_t(m->KX - m->NX + 1);
  if (m->TLINE == 0) m->TLINE = m->NLINE;
  m->TX = m->NX;
  if (!m->fun_red) m->fun_red = no_fun;
  if (!m->fun_screen) m->fun_screen = no_fun;
  if (!m->fun_line_screen) m->fun_line_screen = no_line;
}

void menu_kyrs_n(SDEFMENU* m) { WN_atrlin(m->window, m->NX, m->TLINE, m->QX, m->COLOR_F * 16 + m->COLOR_S); }

void menu_kyrs_y(SDEFMENU* m) {
  WN_atrlin(m->window, m->NX, m->TLINE, m->QX, m->COLOR_F_I * 16 + m->COLOR_S_I);
}

// The bar comes off before anything moves, because menu_kyrs_n finds it by TLINE and a roll copies
// attributes along with the text.
void menu_kyrs_up(SDEFMENU* m) {
  if (menu_item(m) <= 0) return;
  menu_kyrs_n(m);
  if (m->TLINE > m->NLINE) {
    --m->TLINE;
  } else {
    // With the bar on the top row the list itself moves: the rows roll down and only the item that
    // appears on NLINE is drawn.
    WN_roll_down(m->window, m->NX, m->NLINE, m->KX, m->KLINE);
    --m->tek_line;
    m->fun_line_screen(m, m->tek_line);
  }
  menu_kyrs_y(m);
}

void menu_kyrs_down(SDEFMENU* m) {
  if (menu_item(m) >= m->total_line - 1) return;
  menu_kyrs_n(m);
  if (m->TLINE < m->KLINE) {
    ++m->TLINE;
  } else if (m->tek_line < m->total_line - 1) {
    ++m->tek_line;
    // WN_roll_up also takes in the row below its last argument, so KLINE - 1 moves the whole area.
    // The new item is tek_line + QWLINE - 1, the one on the bottom row.
    WN_roll_up(m->window, m->NX, m->NLINE, m->KX, m->KLINE - 1);
    m->fun_line_screen(m, int16_t(m->tek_line + m->QWLINE - 1));
  }
  menu_kyrs_y(m);
}

// All four edges are inclusive: rows 5 to 20 make 16. The new screen is blank and hidden, with its
// cursor off.
SEDIT_SCREEN* edit_start(int top, int left, int bottom, int right, int attr) {
  if (bottom < top || right < left || top < 0 || left < 0 || bottom > WN_maxy || right > WN_maxx)
    return nullptr;
  auto* e = static_cast<SEDIT_SCREEN*>(give_mem(sizeof(SEDIT_SCREEN), kPoolEdit));
  if (!e) return nullptr;
  e->razmx = int16_t(right - left + 1);
  e->razmy = int16_t(bottom - top + 1);
  uint32_t cells = uint32_t(e->razmx * e->razmy) * sizeof(plat::Cell);
  e->screen = static_cast<plat::Cell*>(give_mem(cells, kPoolEdit));
  e->screen_m = static_cast<plat::Cell*>(give_mem(cells, kPoolEdit));
  // If either cell block is missing, whatever was obtained goes back to the pool, so a failed
  // start keeps no memory.
  if (!e->screen || !e->screen_m) {
    if (e->screen) free_mem(e->screen, kPoolEdit);
    if (e->screen_m) free_mem(e->screen_m, kPoolEdit);
    free_mem(e, kPoolEdit);
    return nullptr;
  }
  e->ny = int16_t(top), e->nx = int16_t(left), e->ky = int16_t(bottom), e->kx = int16_t(right);
  e->color = int16_t(attr);
  e->displ = 0;
  e->kyrs = 0;
  for (int k = 0; k < e->razmx * e->razmy; ++k) e->screen[k] = plat::Cell{' ', uint8_t(attr)};
  return e;
}

// Only frees memory. The picture underneath is held in screen_m, so a shown edit screen needs
// edit_undispl before this.
void edit_end(SEDIT_SCREEN* e) {
  if (!e) return;
  free_mem(e->screen, kPoolEdit);
  free_mem(e->screen_m, kPoolEdit);
  free_mem(e, kPoolEdit);
}

// Saves what lies underneath before drawing. A second call does nothing, since it would save the
// edit screen's own picture over that copy.
void edit_displ(SEDIT_SCREEN* e) {
  if (!e || e->displ) return;
  for (int y = 0; y < e->razmy; ++y)
    for (int x = 0; x < e->razmx; ++x) e->screen_m[y * e->razmx + x] = plat::screen_cell(e->ny + y, e->nx + x);
  edit_redispl(e);
}

void edit_redispl(SEDIT_SCREEN* e) {
  if (!e) return;
  e->displ = 1;
  for (int y = 0; y < e->razmy; ++y)
    for (int x = 0; x < e->razmx; ++x) show_cell(e, x, y);
}

void edit_undispl(SEDIT_SCREEN* e) {
  if (!e || !e->displ) return;
  for (int y = 0; y < e->razmy; ++y)
    for (int x = 0; x < e->razmx; ++x) plat::screen_cell(e->ny + y, e->nx + x) = e->screen_m[y * e->razmx + x];
  e->displ = 0;
}

void edit_clear(SEDIT_SCREEN* e) {
  if (!e) return;
  for (int k = 0; k < e->razmx * e->razmy; ++k) e->screen[k] = plat::Cell{' ', uint8_t(e->color)};
  e->kyrs_x = e->kyrs_y = 0;
  edit_redispl(e);
  place_cursor(e);
}

void edit_curs_yes(SEDIT_SCREEN* e) {
  if (!e) return;
  e->kyrs = 1;
  place_cursor(e);
}

// Row -1 hides the cursor. Its position in the rectangle is kept, and edit_curs_yes shows it there
// again.
void edit_curs_no(SEDIT_SCREEN* e) {
  if (!e) return;
  e->kyrs = 0;
  plat::screen_set_cursor(-1, 0);
}

// Returns 1 when the cursor moved down, and 0 when it stood on the last row and the text scrolled
// instead.
int edit_lf(SEDIT_SCREEN* e) {
  if (!e) return 0;
  if (e->kyrs_y < e->razmy - 1) {
    ++e->kyrs_y;
    place_cursor(e);
    return 1;
  }
  scroll_up(e);
  place_cursor(e);
  return 0;
}

void edit_rt(SEDIT_SCREEN* e) {
  if (!e) return;
  e->kyrs_x = 0;
  place_cursor(e);
}

// Wraps to the next row at the right edge. On the very last cell it returns 0 without moving,
// which tells write_char to scroll.
int edit_curs_right(SEDIT_SCREEN* e) {
  if (!e) return 0;
  if (e->kyrs_x < e->razmx - 1) {
    ++e->kyrs_x;
  } else if (e->kyrs_y < e->razmy - 1) {
    e->kyrs_x = 0;
    ++e->kyrs_y;
  } else {
    return 0;
  }
  place_cursor(e);
  return 1;
}

void edit_write_char(SEDIT_SCREEN* e, uint8_t ch) { if (e) write_char(e, ch, uint8_t(e->color)); }
void edit_write_char_i(SEDIT_SCREEN* e, uint8_t ch) { write_char(e, ch, 0x70); }
void edit_write_char_blink(SEDIT_SCREEN* e, uint8_t ch) { write_char(e, ch, 0x9F); }

void edit_write_str(SEDIT_SCREEN* e, const char* text) {
  for (; text && *text; ++text) edit_write_char(e, uint8_t(*text));
}

void edit_write_str_i(SEDIT_SCREEN* e, const char* text) {
  for (; text && *text; ++text) edit_write_char_i(e, uint8_t(*text));
}

int SW_char_hex1(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

// Reads two digits, high one first: "1F" gives 1 * 16 + 15 = 31. A character that is no hex digit
// counts as 0, so "4" alone gives 64.
int SW_char_hex(const char* text) {
  if (!text || !text[0]) return 0;
  return SW_char_hex1(text[0]) * 16 + SW_char_hex1(text[1]);
}

char SW_hex_char1(int value) {
  if (value < 0 || value > 15) return 0;
  return char(value < 10 ? '0' + value : 'A' + value - 10);
}

void SW_hex_char(uint8_t byte, char* text) {
  text[0] = SW_hex_char1(byte >> 4);
  text[1] = SW_hex_char1(byte & 15);
  text[2] = 0;
}

// Bit 15 comes first: 5 gives 0000000000000101. The buffer needs 17 bytes.
void SW_word_bit(uint16_t value, char* text) {
  for (int k = 0; k < 16; ++k) text[k] = (value >> (15 - k)) & 1 ? '1' : '0';
  text[16] = 0;
}

// Writes the last n digits with leading zeros and no sign, in n + 1 bytes: with n 3, 1234 gives
// "234" and -7 gives "007". Negating as unsigned also covers the lowest long.
void SW_int_text_n(long value, char* text, int n) {
  unsigned long v = value < 0 ? 0UL - (unsigned long)value : (unsigned long)value;
  for (int k = n - 1; k >= 0; --k) {
    text[k] = char('0' + v % 10);
    v /= 10;
  }
  text[n > 0 ? n : 0] = 0;
}

int menu_move(SDEFMENU* m, uint16_t scan) {
  switch (scan) {
    case SC_UP: menu_kyrs_up(m); return 1;
    case SC_DOWN: menu_kyrs_down(m); return 1;
    // A page is QWLINE single steps, and steps past an end do nothing. With 10 rows, item 25 goes
    // to 15 and item 4 to 0.
    case SC_PGUP:
      for (int k = 0; k < m->QWLINE; ++k) menu_kyrs_up(m);
      return 1;
    case SC_PGDN:
      for (int k = 0; k < m->QWLINE; ++k) menu_kyrs_down(m);
      return 1;
    case SC_HOME:
      menu_kyrs_n(m);
      m->tek_line = 0;
      m->TLINE = m->NLINE;
      m->fun_screen(m);
      menu_kyrs_y(m);
      return 1;
    case SC_END: {
      menu_kyrs_n(m);
      // With 25 items and 10 rows, tek_line becomes 15 and the bar goes to NLINE + 9. With 4 items
      // the top stays 0 and the bar goes to NLINE + 3.
      const int top = m->total_line - m->QWLINE;
      m->tek_line = int16_t(top < 0 ? 0 : top);
      m->TLINE = int16_t(m->NLINE + (m->total_line - 1 - m->tek_line));
      m->fun_screen(m);
      menu_kyrs_y(m);
      return 1;
    }
    default: return 0;
  }
}
