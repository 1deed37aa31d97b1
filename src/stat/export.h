// A kept day of traffic statistics exported into the statistics
// directory's ZUV\: a reduced binary copy (.sts: the centre's record and
// each line's header and day counters), a pair of dBASE III tables (the
// centre's totals, DDMMYYh.dbf, and one record per line, DDMMYYYY.dbf), or
// a text report (.txt). Used by the statistics window.
//
// Every writer yields between its fields, so the lines keep working during
// a long export; the source is read record by record.
#pragma once

// The daily file of day `shrt` (DDMMYYYY) at path `full`: today's open
// file when it is today's, else the file opened read-only; -1 when it
// cannot be opened. close_f closes what open_f opened (not today's file);
// 1, or 0 for -1.
int open_f(const char* full, const char* shrt);
int close_f(int fd);
// The export of day `shrt` from `full` in format 0 sts, 1 dbf, 2 txt (any
// other does nothing); 1 when every file was written whole, else 0 (the
// operator has been told).
int stat_sbros(const char* shrt, const char* full, char drive, int format);
