// The statistics window (console window 12, Alt-F5): the kept days of
// traffic statistics as a grid of dates; Enter shows a day for the centre
// and any line (today's follows the lines as they count), F7 exports a day
// (stat/export.h), F8 writes its report into the protocol. The day files
// are not offered while they are switched, from 23:50 to 00:10.
#pragma once

// The window, until a window key (left in KB_SCAN).
void stat_inf();
// The view of one day from its file; the window key that ended it, 1 after
// Esc, -1 when the file cannot be opened.
int stat_day_screen(const char* full, const char* shrt);
