// Statistics day reports (not built yet). Stand-ins:
// src/pending/stat/report.cpp.
#pragma once

// The report of a closed day (DDMMYYYY) into the protocol.
void stat_ZUV(const char* day);
