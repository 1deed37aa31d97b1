// Lists of accepted telegrams of operator lines (not built yet).
// Stand-ins: src/pending/telegram/lists.cpp.
#pragma once

#include "kernel/kernel.h"

// Closes the line's list of accepted telegrams; FALSE when it cannot.
logical close_list(int lin);
// Records in the running line's list.
int count_list();
// Adds the telegram just accepted on the running line.
void form_list();
