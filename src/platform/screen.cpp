// The screen buffer and its renderer (see screen.h).
//
// The renderer keeps a shadow of what the terminal shows and draws only the
// cells that differ from it; an unchanged screen costs no output at all.
#include "platform/screen.h"

#include <unistd.h>

#include <cstring>

#include "platform/cp866.h"
#include "platform/keyboard.h"
#include "platform/pump.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "platform/terminal.h"

namespace plat {
namespace {

// Writers change g_cells and the g_cur_ pair at any time; screen_flush compares them with g_shadow
// and the g_shown_ pair, draws the difference and copies it over. Cell (row, col) lies at row * 80
// + col: (2, 5) is 165, the last, (24, 79), is 1999.
constexpr int kCells = kScreenRows * kScreenCols;

Cell g_cells[kCells];
Cell g_scratch;
Cell g_shadow[kCells];
// While false, g_shadow is not believed and the next flush draws all 2000 cells.
bool g_shadow_ok = false;
int g_cur_row = -1, g_cur_col = 0;
// -2 is a position screen_set_cursor cannot store, so the flush after a reset places the cursor
// even when it is hidden (-1).
int g_shown_row = -2, g_shown_col = -2;
bool g_small = false;
int g_tick = 0;
FILE* g_tty_out = nullptr;
FILE* g_tty_in = nullptr;

bool small_terminal() { return term_rows() < kScreenRows || term_cols() < kScreenCols; }

}  // namespace

Cell& screen_cell(int row, int col) {
  if (row < 0 || row >= kScreenRows || col < 0 || col >= kScreenCols) {
    // The scratch cell is wiped on each stray call, so an earlier stray write is not read back;
    // screen_attr outside the screen thus gives 0.
    g_scratch = Cell{' ', 0};
    return g_scratch;
  }
  return g_cells[row * kScreenCols + col];
}

Cell* screen_cells() { return g_cells; }

std::string screen_row(int row) {
  std::string s;
  if (row < 0 || row >= kScreenRows) return s;
  for (int c = 0; c < kScreenCols; ++c) s += char(g_cells[row * kScreenCols + c].ch);
  return s;
}

std::string screen_row_utf8(int row) {
  std::string s = screen_row(row);
  // Cells start as zero bytes; turned into blanks before the trim, an unwritten row reads back as
  // an empty string.
  for (char& c : s)
    if (c == 0) c = ' ';
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return cp866::to_utf8(s);
}

uint8_t screen_attr(int row, int col) { return screen_cell(row, col).attr; }

void screen_fill(uint8_t ch, uint8_t attr) {
  for (Cell& c : g_cells) c = Cell{ch, attr};
}

void screen_set_cursor(int row, int col) {
  if (row < 0 || row >= kScreenRows || col < 0 || col >= kScreenCols) {
    g_cur_row = -1;
    g_cur_col = 0;
    return;
  }
  g_cur_row = row;
  g_cur_col = col;
}

void screen_get_cursor(int& row, int& col) {
  row = g_cur_row;
  col = g_cur_col;
}

bool screen_init_terminal(FILE* out, FILE* in, const char* term) {
  if (!term_open(out, in, term)) return false;
  g_shadow_ok = false;
  g_small = false;
  g_shown_row = g_shown_col = -2;
  // A repeated set-up drops its old tick first, or each tick would flush twice.
  if (g_tick) cancel_tick(g_tick);
  // Between the kernel's own flushes the screen is brought up to date on
  // every tick, so that output of a busy program still reaches the operator.
  g_tick = on_tick([] { screen_flush(); });
  set_bell([] { term_bell(); });
  return true;
}

void screen_init() {
  if (term_active()) return;
  bool terminal = setting("screen", "mode").empty() ? isatty(STDOUT_FILENO) != 0
                                                     : setting_is("screen", "mode", "terminal");
  if (!terminal) return;
  g_tty_out = stdout;
  g_tty_in = stdin;
  // The keyboard is attached only once the terminal is up; a refusal leaves headless mode.
  if (screen_init_terminal(g_tty_out, g_tty_in, nullptr)) key_attach_tty(fileno(g_tty_in));
}

void screen_shutdown() {
  if (g_tick) cancel_tick(g_tick);
  g_tick = 0;
  if (term_active()) set_bell({});
  term_close();
  g_shadow_ok = false;
}

bool screen_headless() { return !term_active(); }

void screen_redraw_all() {
  g_shadow_ok = false;
  g_shown_row = g_shown_col = -2;
  term_clear_all();
}

void screen_resized() { screen_redraw_all(); }

void screen_flush() {
  if (!term_active()) return;
  if (term_check_resize()) screen_redraw_all();
  if (small_terminal()) {
    if (!g_small) {
      char msg[128];
      std::snprintf(msg, sizeof msg, "Нужен терминал не меньше 80x25 (сейчас %dx%d)", term_cols(),
                    term_rows());
      term_notice(msg);
      term_refresh();
      g_small = true;
    }
    // The notice has overwritten the picture, so the shadow no longer holds.
    g_shadow_ok = false;
    return;
  }
  if (g_small) {
    g_small = false;
    screen_redraw_all();
  }
  bool changed = false;
  for (int i = 0; i < kCells; ++i) {
    if (g_shadow_ok && std::memcmp(&g_shadow[i], &g_cells[i], sizeof(Cell)) == 0) continue;
    term_put(i / kScreenCols, i % kScreenCols, g_cells[i].ch, g_cells[i].attr);
    g_shadow[i] = g_cells[i];
    changed = true;
  }
  g_shadow_ok = true;
  // Drawing may have moved the cursor, so it is placed again after changed cells too. With nothing
  // changed, there is no refresh.
  if (changed || g_cur_row != g_shown_row || g_cur_col != g_shown_col) {
    term_cursor(g_cur_row, g_cur_col);
    g_shown_row = g_cur_row;
    g_shown_col = g_cur_col;
    term_refresh();
  }
}

}  // namespace plat
