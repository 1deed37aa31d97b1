// The terminal behind the screen: one ncursesw session that draws cells of
// the screen buffer (CP866 character and PC attribute) at screen positions.
//
// Only the screen renderer (screen.cpp) uses it. It turns a CP866 byte into
// its Unicode glyph (platform/cp866.h) and a PC attribute into a colour pair:
// 16 foregrounds and 8 backgrounds where the terminal has 16 colours (bright
// foregrounds as bold on an 8-colour terminal), bit 7 as blink where the
// terminal blinks, else bold.
//
// Fails softly: term_open returns false when ncurses refuses the terminal,
// and every other call is then a no-op.
#pragma once

#include <cstdint>
#include <cstdio>

namespace plat {

bool term_open(FILE* out, FILE* in, const char* term);
void term_close();
bool term_active();
// The terminal's size as last learnt (after term_check_resize).
int term_rows();
int term_cols();
// True once after the terminal's size changed (SIGWINCH); updates the size.
bool term_check_resize();
// Draws one cell (no output until term_refresh).
void term_put(int row, int col, uint8_t ch, uint8_t attr);
// Places the cursor (row -1 hides it).
void term_cursor(int row, int col);
// Clears the terminal and shows a one-line notice (terminal too small).
void term_notice(const char* utf8);
// Forgets what the terminal shows, so that the next refresh draws it whole.
void term_clear_all();
// Sends what changed to the terminal.
void term_refresh();
// The terminal bell.
void term_bell();

}  // namespace plat
