// The table-window engine (see table.h).
#include "console/table.h"

#include "console/glyphs.h"
#include "console/kb.h"
#include "console/syswin.h"

// Moves a cursor bar through a table of records and edits the record under it, leaving all
// knowledge of the records to the descriptor's callbacks. SLINE and YLINE together pick the
// record: a move shifts the bar while it can, and otherwise changes SLINE and has fun_screen
// redraw. line_edit runs its own key loop, stepping through the fields with the cursor functions
// until the record is stored or given up. TABLEHOOK lets it report a stored record and learn that
// the run is ending.
TableHooks TABLEHOOK{};

namespace {

int16_t row_of(tab_screen* t) { return int16_t(t->NLINE + t->YLINE); }
// With SLINE 20 and YLINE 2 the bar is on record 22, counted from 0.
int16_t rec_of(tab_screen* t) { return int16_t(t->SLINE + t->YLINE); }
// The highest SLINE that still fills the area: 50 records on 15 rows give 35, and a table that
// fits gives 0.
int16_t max_sline(tab_screen* t) { return int16_t(t->QLINE > t->KLINE ? t->QLINE - t->KLINE : 0); }

void paint_field(tab_screen* t, int attr) {
  int f = t->WREC;
  if (f < 0 || f >= t->QREC || f >= 11) return;
  WN_atrlin(t->wn, t->L_x[f], row_of(t), t->L_size[f], attr);
}

void redraw(tab_screen* t) {
  if (t->fun_screen) t->fun_screen(t);
  // The bar never stands below the last record.
  if (t->QLINE > 0 && rec_of(t) > t->QLINE - 1) t->YLINE = int16_t(t->QLINE - 1 - t->SLINE);
  if (t->YLINE < 0) t->YLINE = 0;
  tab_bar(t, 1);
}

}  // namespace

void tab_bar(tab_screen* t, int on) { WN_atrlin(t->wn, t->BLINE, row_of(t), t->LLINE, on ? t->COLOR_I : t->COLOR); }

void line_down(tab_screen* t) {
  if (rec_of(t) >= t->QLINE - 1) return;
  if (t->YLINE < t->KLINE - 1) {
    // The bar is taken off while YLINE still names its old row, as tab_bar paints where YLINE
    // points.
    tab_bar(t, 0);
    ++t->YLINE;
    tab_bar(t, 1);
  } else {
    ++t->SLINE;
    redraw(t);
  }
}

void line_up(tab_screen* t) {
  if (rec_of(t) <= 0) return;
  if (t->YLINE > 0) {
    tab_bar(t, 0);
    --t->YLINE;
    tab_bar(t, 1);
  } else {
    --t->SLINE;
    redraw(t);
  }
}

// Stops at the last full page: with 50 records and 15 rows, SLINE 30 goes to 35, not 45. YLINE is
// kept.
void screen_doun(tab_screen* t) {
  int16_t next = int16_t(t->SLINE + t->KLINE);
  if (next > max_sline(t)) next = max_sline(t);
  if (next == t->SLINE) return;
  t->SLINE = next;
  redraw(t);
}

void screen_up(tab_screen* t) {
  if (t->SLINE <= 0) return;
  t->SLINE = int16_t(t->SLINE > t->KLINE ? t->SLINE - t->KLINE : 0);
  redraw(t);
}

void unscrew_rec(tab_screen* t) {
  SW_cursor_del();
  paint_field(t, t->COLOR_I);
  t->WREC = int16_t(t->WREC + 1 >= t->QREC ? 0 : t->WREC + 1);
  paint_field(t, t->COLOR_W);
  t->XLINE = t->L_x[t->WREC];
  WN_cursor(t->wn, t->XLINE, row_of(t));
}

// Enters the previous field at its last column, so moving left runs on without a jump; the first
// field wraps to the last.
void unscrew_n_rec(tab_screen* t) {
  SW_cursor_del();
  paint_field(t, t->COLOR_I);
  t->WREC = int16_t(t->WREC <= 0 ? t->QREC - 1 : t->WREC - 1);
  paint_field(t, t->COLOR_W);
  t->XLINE = int16_t(t->L_x[t->WREC] + t->L_size[t->WREC] - 1);
  WN_cursor(t->wn, t->XLINE, row_of(t));
}

void cursor_right(tab_screen* t) {
  if (t->XLINE < t->L_x[t->WREC] + t->L_size[t->WREC] - 1) {
    ++t->XLINE;
    WN_cursor(t->wn, t->XLINE, row_of(t));
  } else {
    unscrew_rec(t);
  }
}

void cursor_left(tab_screen* t) {
  if (t->XLINE > t->L_x[t->WREC]) {
    --t->XLINE;
    WN_cursor(t->wn, t->XLINE, row_of(t));
  } else {
    unscrew_n_rec(t);
  }
}

int line_edit(tab_screen* t) {
  if (t->QREC < 1 || t->QREC > 11 || t->QLINE < 1) return 0;
  const int16_t rec = rec_of(t);
  if (t->fun_read_line) t->fun_read_line(rec);
  // Starting from the last field makes unscrew_rec wrap to field 0, which colours it and sets the
  // cursor.
  t->WREC = int16_t(t->QREC - 1);
  unscrew_rec(t);
  for (;;) {
    uint16_t scan, cod;
    KB_wait_key(scan, cod);
    // The end of the run closes the edit without storing it.
    const bool ending = TABLEHOOK.ending && TABLEHOOK.ending();
    if (scan == SC_ENTER && cod == 13 && !ending) {
      if (t->fun_write_line) t->fun_write_line(rec);
      if (t->fun_line_screen) t->fun_line_screen(t, rec, row_of(t));
      tab_bar(t, 1);
      SW_cursor_del();
      if (TABLEHOOK.edit_start) TABLEHOOK.edit_start();
      return 1;
    }
    // Del counts only with character 0: the keypad's point shares its scan code but carries a
    // character, and is typed.
    if ((scan == SC_DEL && cod == 0) || ending) {
      if (t->fun_line_screen) t->fun_line_screen(t, rec, row_of(t));
      tab_bar(t, 1);
      SW_cursor_del();
      return 0;
    }
    if (scan == SC_TAB && cod == 9) {
      unscrew_rec(t);
    } else if (scan == SC_LEFT && cod == 0) {
      cursor_left(t);
    } else if (scan == SC_RIGHT && cod == 0) {
      cursor_right(t);
    } else if (cod != 0) {
      // Stays 0 unless fun_red_char accepts the character, so without that callback nothing can be
      // typed.
      int16_t accepted = 0;
      if (t->fun_red_char) t->fun_red_char(t, uint8_t(cod), accepted);
      if (accepted) {
        WN_writes(t->wn, t->XLINE, row_of(t), ascii_screen(uint8_t(cod)), uint8_t(t->COLOR_W));
        cursor_right(t);
      }
    }
  }
}
