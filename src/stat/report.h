// The day reports of the daily statistics file (stat/stat.h): the traffic
// by country and the exchange by direction, line and group with the
// centre's figures, printed to the protocol or written as the day's text
// file DDMMYYYY.TXT in the statistics directory; and the summary of the
// telegrams taken by telephone at the telephone offices, sent back as
// service telegrams.
//
// Every report reads an open daily file through its handle and never
// changes it; a record that cannot be read ends the report (what was
// written stays written). Each line is built in a growing string and
// written through write_prot, which cuts it at the protocol's width.
#pragma once

#include <cstdint>
#include <string>

// The report of the statistics day `day` (DDMMYYYY): from its own file when
// it is not today's, else from the open F_KK_STAT; nothing when the file
// cannot be opened.
void stat_ZUV(const char* day);
// The day report of the open daily file f for the date text namef, into the
// protocol or, when the protocol direction's first line has a protocol file
// number, into the statistics directory's namef.TXT. 1 printed, 0 nothing
// (no usable protocol line, a failed read), -1 the text file could not be
// made.
int stat_prot_ZUV(int f, const char* namef);
// The traffic report (fd -1: the protocol); 1, or 0 when the centre's
// record cannot be read (nothing written).
int stat_country(const char* date, int f, int fd);
// The exchange report; 1, or 0 when a record cannot be read (the report
// stops there).
int stat_count(const char* date, int f, int fd);
// The telephone summary of file f for the date text date: every telephone
// office direction (nnapr 0) or one, every section (sect 0) or the first
// row of one, as service telegrams of at most 4,002 characters each to
// the control position (toSTB) or to the running line's direction. The
// result of the last hand-over, or 0 (no memory, a failed read).
int form_svodka_PT(int f, const char* date, int nnapr, int sect, bool toSTB);

// A duration in seconds: hh:mm:ss below 100 hours, hhhhh:mm up to 99999
// hours, 99999:mm beyond (a negative one as 0).
std::string stat_put_time(int64_t seconds);
// The date text DDMMYYYY as "ЗА dd.mm.yyyyг.".
std::string stat_put_date(const char* date);
