// The exchange configuration (config.cpp): the settings that the exchange
// lines, the delivery line and the subscriber-telegraph trunk share, read
// once at start-up from the exchange configuration file, and the
// abbreviated-number file kept open for the whole run. The exchange routes
// (AT_ROUTE_LOC) and the number of automatic repeats (Q_AUTO_RETRY) live
// with the directions (tables/directions.h), where the store reads them.
#pragma once

#include <cstdint>

// The international telex route: a six-digit number whose thousands are
// the route (not in the file).
extern int32_t AT_ROUTE_INT;
// The command prefixes a subscriber types.
extern char AT_COKR, AT_INS_COKR, AT_DEL_COKR, AT_PRINT_COKR, AT_COMM, AT_SCEEP;
// The partial-clear and end-of-message sequences (at most 9 characters).
extern char AT_Z_BREAK[10], AT_END_COMM[10];
extern int16_t AT_TIME_OCC, AT_TIME_NC, AT_TIME_NUMBER;
// Abbreviated numbers per owner and characters per abbreviated number.
extern int16_t AT_MAX_C_NUMBER, AT_MAX_DL_NUMBER;
// Days of call records kept (at most 32).
extern int16_t KKS_RAZM;
// The centre's service numbers, each AT_ROUTE_LOC[0] * 1000 plus its local part.
extern int32_t D_SYSTEM, D_TEST_0, D_TEST_10, D_TEST_20, D_TEST_30, D_TEST_40, D_AUTO, D_REPEAT,
    D_COMM_AT;
// The open abbreviated-number file (-1 while not open).
extern int F_C_NUMBER;

// The limits the configuration may give: owners in the abbreviated-number
// file, abbreviated numbers per owner, characters per abbreviated number.
inline constexpr int C_NUMBER_OWNERS = 1000;
inline constexpr int16_t AT_MAX_C_NUMBER_TOP = 999;
inline constexpr int16_t AT_MAX_DL_NUMBER_MIN = 2, AT_MAX_DL_NUMBER_TOP = 219;

// The start-up step: reads the configuration file, checks (or lays out
// anew) the abbreviated-number file and opens it. 0 success; 1 the
// configuration file cannot be opened or a reserve copy failed; 2 format
// error (a line missing or wrong, a size out of its range); 3 the
// abbreviated-number file can be neither validated nor laid out, or not
// opened; 4 more than 32 days of call records.
int at_st();
// True when the abbreviated-number file opens and has exactly its size.
bool c_number_test();
// Lays out the abbreviated-number file anew, all blanks; an existing file
// is first kept aside under the extension OLD (C_NUMBER_ASIDE names it).
// False on a creation or write error.
bool c_number_rosp();
// The name under which the last start kept an abbreviated-number file of
// the wrong size; empty when it kept none.
extern char C_NUMBER_ASIDE[80];
