// The attention list window (console window 11, Alt-F4): the store's list
// of telegrams that need the operator's eye, newest first, with their age
// and copies; the delivery of a scheme's or rocket's copies; Enter shows a
// telegram, Del removes an entry older than ten minutes. The store's
// changes and the clock's check redraw it while it is shown (pbk_screen,
// config/windows.h).
#pragma once

struct S_WORK_SXEM;

// The window, until a window key (left in KB_SCAN).
void pbk_inf();
// The delivery of each copy of a scheme telegram or a rocket.
void sxem_screen(const S_WORK_SXEM* swx);
