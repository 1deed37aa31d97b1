// Operator messages of operator positions (not built yet). Stand-ins:
// src/pending/telegram/opmsg.cpp.
#pragma once

// Appends the line's counters as the operator messages show them.
void mess_count(int line, char* out);
// Appends the shift statistics of the line's cashier.
void mess_stat(int line, char* out);
