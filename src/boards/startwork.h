// Start of work of the boards: programs every configured line on its board
// (speed and, where the line has them, its protocol timings) and starts the
// boards whose firmware is loaded; the board service screens start single
// boards the same way.
#pragma once

// Programs every line and starts every board (main machine, end of the
// start-up); 1, or 0 when a line could not be programmed or a commutation
// board could not be loaded. Reports with messages 85, 86 and 87.
int StartWork();
// Programs and starts one board; 0 when it does not exist, is not loaded
// and stopped, or cannot be programmed (message 84 when it does not start).
int StartWorkVOB(int board);
// Programs all lines of one board: 1 when at least one line was programmed.
int LoadConfVob(int board);
// Programs one line: 1, or 0 when an attempt was exhausted.
int LoadConfLinVob(int board, int port, int line);
// Speed code of a line speed: 1-5 for 50, 100, 200, 400, 800 baud, else 0.
int BAUDL(int speed);
