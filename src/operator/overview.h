// The directions overview (console window 1, Ctrl-F2): one page over every
// direction. The queue mode grades each direction's waiting telegrams per
// priority against the waiting limit and shows the minutes past the delay
// limit; the alarm mode lists the exchange directions in alarm with their
// lines and lines busy. The clock redraws the queue mode once a minute.
#pragma once

#include <cstdint>

struct STB_ROUTE;
struct WN_ts;

// The queue summary of one direction.
struct t_inf_que_napr {
  uint8_t color[5];     // attribute of each priority's mark
  int32_t tm_delay[5];  // longest wait at or past the delay limit, 0 none
  uint16_t nque;        // telegrams waiting in queue 0
};

// Fills pinf for direction n; true when it has telegrams waiting.
bool get_color(int n, t_inf_que_napr* pinf);
// Draws the page of mode scr (0 queues, 1 alarms) from direction cur_napr
// while window 1 is the console's; the direction after the last one taken.
int gl_n_page(int scr, int cur_napr);
// The start cur_napr moved by delta existing directions (1 when it leaves
// the table).
int setCurNapr(int cur_napr, int delta);
// The window, until a window key (left in KB_SCAN).
void gl_napr();
