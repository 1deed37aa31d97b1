// What start and stop call of the per-line buffer file (src/lines/buffer.*,
// the file engineer's) until its header carries it. Weak stand-in:
// src/pending/files_for_super.cpp.
#pragma once

// Opens or lays out the buffer file: 0, 1 (open failed), 2 (layout failed).
int bufer_start(const char* name);
