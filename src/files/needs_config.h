// What the file layer calls of the title bar (the information painters of
// the configuration room) before a header of that room carries it. Weak
// stand-in: src/pending/config_for_files.cpp.
#pragma once

// Shows the handle of the file opened last in the console's status line.
void inf_file(int fd);
