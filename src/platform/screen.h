// The screen: the 80 x 25 buffer of cells that stands for the colour text
// video memory, and its renderer.
//
// Every cell is two bytes, the CP866 character then the attribute
// (background x 16 + foreground, bit 7 blink), in the order of video memory,
// rows of 80 cells one after another. The console library and the status
// writers of every room write the cells; nothing is drawn until
// screen_flush(), which the kernel calls before it blocks.
//
// Modes (settings [screen] mode): "terminal" draws through ncursesw, only
// the cells that differ from what the terminal shows; "headless" (the default
// when stdout is not a terminal) draws nothing, and tests read the cells back.
// A terminal smaller than 80 x 25 shows a short notice until it grows.
//
// Failures: a terminal that cannot be set up falls back to headless mode;
// cell positions outside the screen are clamped by callers (screen_cell
// asserts in debug builds and hands back a scratch cell otherwise).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace plat {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;

struct Cell {
  uint8_t ch;    // CP866 character
  uint8_t attr;  // background * 16 + foreground, bit 7 blink
};
static_assert(sizeof(Cell) == 2);

// The cell at (row, col), 0-based. Positions outside the screen give a
// scratch cell that is never shown.
Cell& screen_cell(int row, int col);
// The whole buffer: kScreenRows * kScreenCols cells, row by row.
Cell* screen_cells();

// One row read back: its CP866 characters (80 bytes), or as UTF-8 with
// trailing blanks removed; the attribute of one cell.
std::string screen_row(int row);
std::string screen_row_utf8(int row);
uint8_t screen_attr(int row, int col);
// Fills the whole screen with one character and attribute.
void screen_fill(uint8_t ch, uint8_t attr);

// The hardware cursor: row -1 hides it.
void screen_set_cursor(int row, int col);
void screen_get_cursor(int& row, int& col);

// Sets up the renderer according to the settings (terminal or headless).
// Called once at start; safe to call again.
void screen_init();
// Sets up the terminal renderer on explicit streams (the benchmark and tests
// render into a pty this way). Returns false when ncurses refuses the
// terminal.
bool screen_init_terminal(FILE* out, FILE* in, const char* term = nullptr);
// Puts the terminal back as it was (at shutdown).
void screen_shutdown();
bool screen_headless();

// Brings the terminal up to date with the buffer (changed cells only).
void screen_flush();
// Forgets what the terminal shows and draws everything anew (resize, Ctrl-L).
void screen_redraw_all();
// Called when the terminal's size may have changed (SIGWINCH, KEY_RESIZE).
void screen_resized();

}  // namespace plat
