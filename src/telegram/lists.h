// Lists of accepted telegrams of operator lines (not built yet).
// Stand-ins: src/pending/telegram/lists.cpp.
#pragma once

// Closes the line's list of accepted telegrams.
void close_list(int lin);
