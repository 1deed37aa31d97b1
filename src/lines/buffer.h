// The per-line buffer file: line processes assemble received telegrams and
// hold texts to send on disk instead of in memory. Each line owns 10,240
// bytes of the file (no header, line n from n x 10,240), in two areas of
// 5,120 bytes; each area is reached through its own 256-byte window
// S_BUFLIN in the head of the line's local data (loc_dsc, which loc_ln of
// the line descriptor points to).
#pragma once

#include <cstdint>

#include "kernel/kernel.h"

inline constexpr int BUF_AREA = 5120;           // bytes of one area
inline constexpr int BUF_LINE = 2 * BUF_AREA;   // bytes of one line
inline constexpr int BUF_WIN = 256;             // bytes of one window

// One area's window: file bytes from area offset kyr_buf on, and the read
// and write positions of the area.
struct S_BUFLIN {
  uint8_t buf_lin[BUF_WIN];
  uint32_t point_file;  // file offset of the area: line x 10,240 + area x 5,120
  uint16_t kyr_buf;     // area offset of the window's first byte
  uint16_t kyr;         // read position, 0..5120
  uint16_t kyw;         // write position, 0..5120
  logical pr_red;       // the window holds bytes not yet in the file
};
static_assert(sizeof(S_BUFLIN) == 268);

// The common head of every line's local data; the body's own fields follow.
struct loc_dsc {
  S_BUFLIN buffers[2];  // area 0, area 1
  uint8_t NCBNum;       // LAN session number; 0 when not bound to a node
  uint8_t NSect;        // sector of that session
  int16_t RNode;        // remote node
};
static_assert(sizeof(loc_dsc) == LOC_SIZE);

extern int FBUF;  // handle of the buffer file, -1 until bufer_start

// Prepares the file (start-up): 0 when ready, 1 when it cannot be opened or
// made, 2 when it cannot be laid out anew at its length (the start-up shows
// a message of its own for each).
int bufer_start(const char* name);
// Resets a line's two windows (each line process when it starts); 1, or 0
// for a bad line or no windows.
int InitLocBuffers(int line, S_BUFLIN* windows);
int buf_read(int line, int area, uint8_t* c);
int buf_write(int line, int area, uint8_t c);
int buf_back(int line, int area);
int buf_kyr(int line, int area, int pos);
int buf_kyw(int line, int area, int pos);
int buf_get_kyr(int line, int area);
int buf_get_kyw(int line, int area);
