// How the console shows the characters of a line text: the display
// substitutes of the line codes (line end, carriage return, the system
// codes 10h-19h, the register markers and the answer-back request), for the
// raw text viewer and the table editor's typed characters.
//
// Owns only constant tables. Nothing fails: a byte without a substitute
// shows itself.
#pragma once

#include <cstdint>

// Per CP866 byte its substitute in the raw text viewer; 0: the byte itself.
extern const uint8_t (&displ_mtk_rs)[256];

// The raw viewer's glyph of a byte (displ_mtk_rs, or the byte).
uint8_t ascii_displ_mtk(uint8_t ch);
// The glyph of a typed character in an edited field: line end, carriage
// return, the answer-back request and the register markers get their own
// glyphs; every other byte shows itself.
uint8_t ascii_screen(uint8_t ch);
