// The one-line input fields of the console: a numeric field, a text field
// (with stars for a password) and a choice among fixed texts, each edited in
// place in a window with the console's keys.
//
// Owns nothing but the editing loop. Called by the windows of every room in
// the console process (or, during the start-up, with the polled keyboard).
// Refused keys play SOUND_ERRS and change nothing; Esc leaves the field
// with its result for "cancelled".
#pragma once

#include "console/window.h"
#include "kernel/kernel.h"

// A numeric field of len places (digits and the letters of line numbers):
// 0 on Enter, 1 on Esc or Backspace in the first place.
int WN_inp_i(WN_ts* w, int y, int x, int len, char* buf, int colour);
// A text field of len places, ended with a NUL on Enter: 0 on Enter, 1 on
// Esc; a password shows stars.
int WN_inp_t(WN_ts* w, int y, int x, int len, char* buf, int colour, logical isPassword);
// The same field without echo: the keys typed are not shown at all (a
// password asked again to remove it).
int WN_inp_hidden(WN_ts* w, int y, int x, int len, char* buf, int colour);
// A choice among n texts (Up/Left, Down/Right): the index on Enter, -1 on Esc.
int WN_inp_tmpl(WN_ts* w, int y, int x, int n, const char* const* items, int colour);
